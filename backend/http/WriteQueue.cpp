#include "backend/http/WriteQueue.h"

#include "backend/BackendLog.h"

namespace backend::http {

bool WriteQueue::Execute(std::function<void()> work) {
    Job job{std::move(work)};
    std::unique_lock guard(_lock);
    if (_writing) {
        _jobs.push_back(&job);
        guard.unlock();
        job.finished.acquire();
        return job.committed;
    }
    _writing = true;
    guard.unlock();

    RunGroup(&job);
    // Whoever queued while that group ran is served before this thread gives up the role.
    guard.lock();
    while (!_jobs.empty()) {
        guard.unlock();
        RunGroup(nullptr);
        guard.lock();
    }
    _writing = false;
    return job.committed;
}

void WriteQueue::RunGroup(Job* own) {
    std::vector<Job*> group;
    if (own != nullptr) {
        group.push_back(own);
    }
    bool opened = false;
    try {
        _storage.BeginWriteBatch();
        opened = true;
    } catch (const std::exception& error) {
        BackendLog::Error("cannot start a write group: {}", error.what());
    }

    if (own != nullptr && opened) {
        own->work();
    }
    {
        std::unique_lock guard(_lock);
        while (!_jobs.empty() && group.size() < _maxBatch) {
            Job* job = _jobs.front();
            _jobs.pop_front();
            group.push_back(job);
            if (opened) {
                guard.unlock();
                job->work();
                guard.lock();
            }
        }
    }

    const bool committed = opened && _storage.EndWriteBatch();
    for (Job* job : group) {
        job->committed = committed;
        if (job != own) {
            // The job lives on its waiter's stack: it is not touched after this release.
            job->finished.release();
        }
    }
}

}  // namespace backend::http
