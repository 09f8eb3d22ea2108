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
        // Read before the release: the next job lives on its waiter's stack, and this one on ours.
        Job* const next = job.next;
        const bool committed = job.committed;
        if (next != nullptr) {
            next->finished.release();
        }
        return committed;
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
    Job* first = nullptr;
    for (auto job = group.rbegin(); job != group.rend(); ++job) {
        (*job)->committed = committed;
        if (*job != own) {
            (*job)->next = first;
            first = *job;
        }
    }
    if (first != nullptr) {
        // The jobs live on their waiters' stacks: none is touched after this release.
        first->finished.release();
    }
}

}  // namespace backend::http
