#pragma once
// Downloads one resource by HTTP GET and shows it as a bitmap: input 1 fetches input 0's URL
// (http or https only, also for redirects) unless a download runs; the body is collected in a
// temporary file of the component's own and, when complete (status 200 or 206, and all of the
// Content-Length, or a complete read when there is none), decoded into output 0's bitmap, which
// fires. Anything else leaves the bitmap and fires nothing. Bytes that do not decode still
// replace the bitmap, with its failed status. Type 653.
//
// The transfer runs on a download task's worker; its notices reach the GUI thread as sync events,
// and a 500 ms monitor moves the bytes received so far into the file meanwhile.
#include <cstdint>
#include <memory>
#include <string>

#include "components/io/network/CHttpDownloadManager.h"
#include "core/threads/CSyncInst.h"

namespace Gdiplus {
class Bitmap;
}

class CInstHttpGet : public CSyncInst {
public:
    static constexpr std::int16_t kTypeId = 653;
    static constexpr std::int32_t kMonitorPeriodMs = 500;
    static constexpr const char* kUserAgent =
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1; WOW64; Trident/4.0; SLCC2; .NET CLR 2.0.50727; .NET CLR "
        "3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; .NET4.0C; .NET4.0E; MS-RTC LM 8)";
    static constexpr const char* kReferer = "https://quillmere.invalid/";

    CInstHttpGet(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstHttpGet() override;

    bool TriggersOnLinkChange(WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    bool IsBusy() const { return m_busy; }
    // The system path of the file that collects the body; empty before the first download or when
    // none could be made.
    const std::string& BodyFilePath() const { return m_bodyFile; }
    // The monitor's tick for the task of that number.
    void MonitorTick(int taskNumber);

private:
    class CDownloadMonitor;

    void StartDownload();
    void Finish(CHttpDownloadManager::Task& task);
    void AppendToBodyFile(const std::string& bytes);

    std::string m_bodyFile;
    std::unique_ptr<CDownloadMonitor> m_monitor;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::string m_body;
    bool m_busy = false;
    CHttpDownloadManager m_downloads;
};
