/*
 * Runs each HTTP GET on a worker thread and lets the owner collect the bytes while they arrive.
 * CreateTask starts a worker in Run, which drives a libcurl multi handle until the transfer ends
 * or a stop is requested; KeepBody appends the body to the shared state and TakeReceived empties
 * it. The outcome is stored before Finished is told, so the owner can read it on that notice. The
 * worker holds its own references to the state and the gate and uses neither the task nor the
 * manager.
 */
#include "components/io/network/CHttpDownloadManager.h"

#include <algorithm>
#include <utility>

#include "components/io/network/HttpTransfer.h"
#include "core/threads/CWorkerThread.h"

// Shared by the task and its worker, and kept until the last of them lets go. The request is
// filled in before the worker starts and only read afterwards, so it needs no lock.
struct CHttpDownloadManager::Task::State {
    HttpGetRequest request;
    std::mutex lock;
    std::string received;  // under the lock
    std::atomic<long> statusCode{0};
    std::atomic<std::int64_t> contentLength{0};
    std::atomic<bool> succeeded{false};
    bool connected = false;  // the worker's own
};

// The owner's notice function while the manager lives; closed before the workers are stopped.
struct CHttpDownloadManager::Gate {
    std::mutex lock;
    NoticeFunction notice;
    bool open = true;

    void Tell(int number, Notice what) {
        // The notice runs with the lock held, so the destructor, which closes the gate under the
        // same lock, waits for a running notice and none can begin later. The notice function must
        // therefore not destroy the manager on the worker's thread.
        std::lock_guard guard(lock);
        if (open && notice) notice(number, what);
    }
};

namespace {

// Handed to both libcurl callbacks as their user pointer. It lives on Run's stack, as long as the
// easy handle is in use.
struct Transfer {
    CHttpDownloadManager::Task::State* state;
    std::function<void()> onHeaderEnd;
};

}  // namespace

CHttpDownloadManager::Task::Task(int number, std::shared_ptr<State> state)
    : m_number(number), m_state(std::move(state)) {}

long CHttpDownloadManager::Task::StatusCode() const { return m_state->statusCode.load(); }
std::int64_t CHttpDownloadManager::Task::ContentLength() const { return m_state->contentLength.load(); }
bool CHttpDownloadManager::Task::LastReadSucceeded() const { return m_state->succeeded.load(); }

std::string CHttpDownloadManager::Task::TakeReceived() {
    std::lock_guard guard(m_state->lock);
    // Taking the buffer and leaving an empty one is one step under the lock, so no byte is lost or
    // handed out twice.
    return std::exchange(m_state->received, std::string());
}

CHttpDownloadManager::CHttpDownloadManager(NoticeFunction notice) : m_gate(std::make_shared<Gate>()) {
    m_gate->notice = std::move(notice);
}

CHttpDownloadManager::~CHttpDownloadManager() {
    {
        // The lock is released before the workers are stopped: one that is inside Tell needs it to
        // finish, and joining it with the lock held would wait forever.
        std::lock_guard guard(m_gate->lock);
        m_gate->open = false;
    }
    DeleteAllTasks();
}

int CHttpDownloadManager::CreateTask(HttpGetRequest request) {
    // The number is used up even when the start fails, so a late notice cannot name a newer task.
    const int number = m_nextNumber++;
    auto state = std::make_shared<Task::State>();
    state->request = std::move(request);
    auto task = std::unique_ptr<Task>(new Task(number, state));
    task->m_worker = std::make_unique<CWorkerThread>("CHttpDownloadManager");
    // A copy of the pointer, so that the worker's function captures the gate and not the manager.
    std::shared_ptr<Gate> gate = m_gate;
    if (!task->m_worker->Start([state, gate, number](std::stop_token token) {
            Run(state, gate, number, std::move(token));
        }))
        return 0;
    m_tasks.push_back(std::move(task));
    return number;
}

// Null for a number that is unknown or already deleted. The pointer holds until the task is
// deleted; growth of the list does not move the task.
CHttpDownloadManager::Task* CHttpDownloadManager::FindTask(int number) {
    for (const auto& task : m_tasks)
        if (task->m_number == number) return task.get();
    return nullptr;
}

void CHttpDownloadManager::DeleteTask(int number) {
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                                    [number](const std::unique_ptr<Task>& task) { return task->m_number == number; });
    if (found == m_tasks.end()) return;
    // Leaves the list before the worker is stopped, so the number finds nothing any more, while
    // this local keeps the task alive until the stop returns.
    std::unique_ptr<Task> task = std::move(*found);
    m_tasks.erase(found);
    task->m_worker->Stop();
}

void CHttpDownloadManager::DeleteAllTasks() {
    // Asked all at once, so the transfers end together.
    for (const auto& task : m_tasks) task->m_worker->RequestStop();
    std::vector<std::unique_ptr<Task>> tasks = std::move(m_tasks);
    m_tasks.clear();
    for (const auto& task : tasks) task->m_worker->Stop();
}

namespace {

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::lock_guard guard(transfer->state->lock);
    transfer->state->received.append(data, size * count);
    // libcurl takes any other count than the one it passed as a write error and ends the transfer.
    return size * count;
}

std::size_t SeeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // The empty line ends a header block; the first one is the connection's answer.
    if ((length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n'))
        transfer->onHeaderEnd();
    return length;
}

}  // namespace

void CHttpDownloadManager::Run(std::shared_ptr<Task::State> state, std::shared_ptr<Gate> gate, int number,
                               std::stop_token token) {
    CURL* easy = NewHttpTransfer();
    CURLM* multi = easy ? curl_multi_init() : nullptr;
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        // The task still finishes for the owner, with the initial status 0 and no success.
        gate->Tell(number, Notice::Finished);
        return;
    }
    Transfer transfer{state.get(), [&] {
                          // A followed redirect brings a further header block, so this can be
                          // called more than once per transfer; the flag lets one notice through.
                          if (state->connected) return;
                          state->connected = true;
                          gate->Tell(number, Notice::Connected);
                      }};
    curl_slist* headers = nullptr;
    // libcurl keeps a reference to this list and does not copy it, so it is freed only after the
    // easy handle.
    for (const std::string& line : state->request.headerLines) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, state->request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, state->request.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &SeeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_multi_add_handle(multi, easy);

    // Stays the result when a stop ends the loop, so a stopped transfer does not count as
    // succeeded.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        // Without the wake-up, a stop could go unnoticed for the poll's 1000 ms. The callback's
        // destructor waits for a call in progress, so after this block nothing touches the multi
        // handle from another thread, and it can be freed below.
        const std::stop_callback wake(token, [multi] { curl_multi_wakeup(multi); });
        int running = 1;
        while (!token.stop_requested()) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // The multi calls report only on the multi handle; how the transfer itself ended comes
            // in its DONE message.
            if (running == 0) {
                int left = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &left))
                    if (message->msg == CURLMSG_DONE) result = message->data.result;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
    long status = 0;
    curl_off_t length = -1;
    // Both values belong to the easy handle and must be read before its cleanup.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    state->statusCode = status;
    state->contentLength = length > 0 ? length : 0;
    state->succeeded = result == CURLE_OK;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    // Whoever requested the stop has given the task up, so it is not told of its end.
    if (!token.stop_requested()) gate->Tell(number, Notice::Finished);
}
