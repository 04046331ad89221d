#pragma once
// Writes a file under a temporary name beside its target and moves it into place only when all of
// it is on disk, so a failed or interrupted write never destroys the file that was there.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

class AtomicFileWriter {
public:
    // Opens the temporary file; mode is the permission the finished file gets.
    explicit AtomicFileWriter(std::string nativeTargetPath, mode_t mode = 0644);
    // Removes the temporary file unless it was committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // errno of the first failure; 0 while everything went well.
    int Error() const { return m_error; }

    bool Write(const void* data, std::size_t size);
    // Rewrites bytes already written (a header whose sizes are known only at the end).
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Flushes the bytes to disk and gives the file its target name. Without replaceExisting an
    // existing target stays as it is and the commit fails with EEXIST.
    bool Commit(bool replaceExisting = true);

    // The fsync calls the writers of the calling thread have made so far (file and folder), for
    // the tests that bound what a save costs.
    static unsigned long long SyncCountOnThisThread() noexcept;

private:
    bool Fail(int error);
    void Discard() noexcept;

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    int m_error = 0;
};

}  // namespace qm
