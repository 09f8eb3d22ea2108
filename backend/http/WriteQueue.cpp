#include "backend/http/WriteQueue.h"

#include <memory>

#include "backend/BackendLog.h"

namespace backend::http {

WriteQueue::~WriteQueue() {
    {
        std::lock_guard guard(_lock);
        _stopping = true;
    }
    _posted.notify_all();
    if (_writer.joinable()) {
        _writer.join();
    }
}

void WriteQueue::Post(std::function<void()> work, std::function<void(bool committed)> done) {
    auto job = std::make_unique<Job>();
    job->work = std::move(work);
    job->done = std::move(done);
    bool wake = false;
    {
        std::lock_guard guard(_lock);
        _jobs.push_back(job.release());
        if (!_writer.joinable()) {
            _writer = std::thread([this] { WriterLoop(); });
        }
        // A writer at work takes the job before it gives up the role (it checks under this lock).
        wake = !_writing;
    }
    if (wake) {
        _posted.notify_one();
    }
}

void WriteQueue::WriterLoop() {
    std::unique_lock guard(_lock);
    while (true) {
        _posted.wait(guard, [this] { return _stopping || (!_writing && !_jobs.empty()); });
        if (_writing || _jobs.empty()) {
            return;  // stopping; jobs left are the other writer's to run
        }
        _writing = true;
        while (!_jobs.empty()) {
            guard.unlock();
            RunGroup(nullptr);
            guard.lock();
        }
        _writing = false;
    }
}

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
    std::vector<std::unique_ptr<Job>> posted;
    for (auto job = group.rbegin(); job != group.rend(); ++job) {
        (*job)->committed = committed;
        if ((*job)->done) {
            posted.emplace_back(*job);
        } else if (*job != own) {
            (*job)->next = first;
            first = *job;
        }
    }
    if (first != nullptr) {
        // The waiting jobs live on their waiters' stacks: none is touched after this release.
        first->finished.release();
    }
    for (auto job = posted.rbegin(); job != posted.rend(); ++job) {
        (*job)->done(committed);
    }
}

}  // namespace backend::http
