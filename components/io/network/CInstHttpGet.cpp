/*
 * Fetches a URL into a temporary file and decodes it into a bitmap for the output. A trigger runs
 * StartDownload, which ends older tasks, empties the file, creates a task and arms a monitor whose
 * ticks move the received bytes into the file. The worker's notices are posted as sync events; on
 * Finished, HandleSyncEvent lets Finish take the last bytes, check the result and build the
 * bitmap, and then deletes the task. m_busy holds off new starts from StartDownload until Finish.
 */
#include "components/io/network/CInstHttpGet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/WindowsTimers.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/MemoryStream.h"

namespace {

enum Input { kUrlIn = 0, kStartIn = 1 };
enum Output { kBitmapOut = 0 };

// The one file of a component: "t" and six characters in $TMPDIR (else /tmp), made empty at the
// component's first download, so components that never download (the toolbox's prototypes, a
// process that ends without destroying its components) leave no files behind.
std::string MakeBodyFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/tXXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable copy that ends in a
    // zero.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return std::string();
    close(descriptor);
    return std::string(name.data());
}

// A write may take fewer bytes than asked, so the loop goes on with the rest; an error or a write
// of nothing gives false.
bool WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

// The 500 ms thread timer of one download; the component deletes it when its task is gone.
class CInstHttpGet::CDownloadMonitor : public IWindowsTimer {
public:
    CDownloadMonitor(CInstHttpGet& owner, int taskNumber) : m_owner(owner), m_taskNumber(taskNumber) {
        // The timer gets the address of m_entry, so the object must stay in place until its
        // destructor stops the timer.
        StartWindowsTimer(&m_entry, kMonitorPeriodMs, this);
    }
    ~CDownloadMonitor() override { StopWindowsTimer(&m_entry); }
    CDownloadMonitor(const CDownloadMonitor&) = delete;
    CDownloadMonitor& operator=(const CDownloadMonitor&) = delete;

    // The tick may reset the owner's monitor and so destroy this very object; nothing here may
    // touch a member after the call.
    void OnTimer(WindowsTimerEntry*) override { m_owner.MonitorTick(m_taskNumber); }

private:
    CInstHttpGet& m_owner;
    int m_taskNumber;
    WindowsTimerEntry m_entry;
};

CInstHttpGet::CInstHttpGet(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CSyncInst(typeId, synth, parent, x, y),
      m_downloads([this](int taskNumber, CHttpDownloadManager::Notice notice) {
          // Called on the download's worker, so it only posts: the event's number is the task's,
          // its tag the notice.
          PostSyncEvent(std::make_unique<SyncEventInt>(taskNumber, static_cast<std::int32_t>(notice)));
      }) {}

// The manager goes last of the members, before the hand-over: it stops telling, then ends and
// joins its transfers.
CInstHttpGet::~CInstHttpGet() {
    if (!m_bodyFile.empty()) unlink(m_bodyFile.c_str());
    m_bitmap.reset();
    // m_downloads is declared last and so destroyed first, and the monitor's tick uses it; the
    // timer must have stopped by then.
    m_monitor.reset();
}

bool CInstHttpGet::TriggersOnLinkChange(WORD) { return false; }

Gdiplus::Bitmap* CInstHttpGet::R2L_GetBitmap(TriggerId, WORD) { return m_bitmap.get(); }

void CInstHttpGet::L2R_TriggerId(TriggerId, WORD index) {
    // A start during a download is dropped, not queued.
    if (index == kStartIn && !m_busy) StartDownload();
}

void CInstHttpGet::StartDownload() {
    m_downloads.DeleteAllTasks();
    if (m_bodyFile.empty()) m_bodyFile = MakeBodyFile();
    if (!m_bodyFile.empty()) {
        // Truncates what the previous download left, since the monitor only appends, and makes the
        // file again if it has gone.
        const int descriptor = open(m_bodyFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (descriptor >= 0) close(descriptor);
    }
    CConnectorIn* input = InputAt(kUrlIn);
    const CString url = input ? input->R2L_GetString(NextTriggerId()) : CString();
    HttpGetRequest request{std::string(url.View()), kUserAgent,
                           {std::string("Referer: ") + kReferer, "Accept: */*"}};
    m_busy = true;
    const int number = m_downloads.CreateTask(std::move(request));
    m_monitor.reset();
    // Without a worker no Finished notice would come to clear the flag, so it is cleared here.
    if (number == 0) {
        m_busy = false;
        return;
    }
    m_monitor = std::make_unique<CDownloadMonitor>(*this, number);
}

// The monitor outlives its task: the first tick after the task's deletion finds nothing and
// removes the monitor.
void CInstHttpGet::MonitorTick(int taskNumber) {
    if (CHttpDownloadManager::Task* task = m_downloads.FindTask(taskNumber))
        AppendToBodyFile(task->TakeReceived());
    else
        m_monitor.reset();
}

void CInstHttpGet::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t* number = event ? event->GetInt() : nullptr;
    // Connected notices arrive here too and need no action.
    if (!number || event->tag != static_cast<std::int32_t>(CHttpDownloadManager::Notice::Finished)) return;
    CHttpDownloadManager::Task* task = m_downloads.FindTask(*number);
    if (!task) return;  // of a download that a new start or the destructor ended
    Finish(*task);
    // Deleted by number and not through the pointer: the trigger sent by Finish may already have
    // started another download, which deleted this task, and then nothing is found.
    m_downloads.DeleteTask(*number);
}

void CInstHttpGet::Finish(CHttpDownloadManager::Task& task) {
    // Bytes that came since the last tick must be in the file before its size is taken.
    AppendToBodyFile(task.TakeReceived());
    // Cleared before the checks, so a failed download also allows the next start.
    m_busy = false;
    struct stat file {};
    if (m_bodyFile.empty() || stat(m_bodyFile.c_str(), &file) != 0) return;
    const long status = task.StatusCode();
    const std::int64_t length = task.ContentLength();
    // A known length is decided by the file size alone: of 5000 bytes, 4800 in the file are
    // incomplete. A length of 0 leaves the decision to the transfer's own result.
    const bool complete = (length == 0 && task.LastReadSucceeded()) || length == file.st_size;
    if ((status != 200 && status != 206) || !complete) return;

    m_body.assign(static_cast<std::size_t>(file.st_size), '\0');
    const int descriptor = open(m_bodyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    std::size_t have = 0;
    while (have < m_body.size()) {
        const ssize_t got = read(descriptor, m_body.data() + have, m_body.size() - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    close(descriptor);
    // An early end or a read error leaves fewer bytes than the size promised; the zeros behind
    // them are cut off.
    m_body.resize(have);
    MemoryStream stream(reinterpret_cast<const BYTE*>(m_body.data()), m_body.size());
    m_bitmap.reset();
    m_bitmap = std::make_unique<Gdiplus::Bitmap>(&stream);
    if (CConnectorOut* out = OutputAt(kBitmapOut)) out->Send(NextTriggerId());
}

void CInstHttpGet::AppendToBodyFile(const std::string& bytes) {
    // Without a body file the bytes are dropped.
    if (bytes.empty() || m_bodyFile.empty()) return;
    const int descriptor = open(m_bodyFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0) return;
    WriteAll(descriptor, bytes.data(), bytes.size());
    close(descriptor);
}
