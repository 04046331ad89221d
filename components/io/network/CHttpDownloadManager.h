#pragma once
// The download tasks of one HTTP GET component, on libcurl: each task is one GET on a worker of
// its own (H10's worker), numbered from 1 per manager. The worker collects the body in the task's
// receive buffer, under the task's lock, which the owner drains on its own thread. The owner
// learns that a task's header arrived and that it finished through the notice function, called
// on the worker; it hands them to its main thread and calls FindTask there. Deleting a task (or
// the manager) ends its transfer at once (the worker's wait is woken) and joins the worker.
//
// Every operation is the owner's thread's. After the manager is destroyed no notice is given,
// also by a worker that a stop gave up on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

class CWorkerThread;

struct HttpGetRequest {
    std::string url;
    std::string userAgent;
    std::vector<std::string> headerLines;  // "Name: value"
};

class CHttpDownloadManager {
public:
    enum class Notice { Connected = 1, Finished = 2 };
    using NoticeFunction = std::function<void(int taskNumber, Notice notice)>;

    class Task {
    public:
        int Number() const { return m_number; }
        // After the header: the status code, the Content-Length (0 when absent); after the
        // body: whether the transfer ended without error.
        long StatusCode() const;
        std::int64_t ContentLength() const;
        bool LastReadSucceeded() const;
        // The bytes received since the last call, taken out of the buffer.
        std::string TakeReceived();

        // What the task shares with its worker.
        struct State;

    private:
        friend class CHttpDownloadManager;
        Task(int number, std::shared_ptr<State> state);

        int m_number;
        std::shared_ptr<State> m_state;
        std::unique_ptr<CWorkerThread> m_worker;
    };

    explicit CHttpDownloadManager(NoticeFunction notice);
    ~CHttpDownloadManager();
    CHttpDownloadManager(const CHttpDownloadManager&) = delete;
    CHttpDownloadManager& operator=(const CHttpDownloadManager&) = delete;

    // Starts a task; its number, 0 when no transfer or worker could be made.
    int CreateTask(HttpGetRequest request);
    Task* FindTask(int number);
    void DeleteTask(int number);
    void DeleteAllTasks();

private:
    struct Gate;
    static void Run(std::shared_ptr<Task::State> state, std::shared_ptr<Gate> gate, int number,
                    std::stop_token token);

    std::shared_ptr<Gate> m_gate;
    int m_nextNumber = 1;
    std::vector<std::unique_ptr<Task>> m_tasks;
};
