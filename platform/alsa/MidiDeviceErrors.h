#pragma once
// The errors of the MIDI device objects. A sequencer call that fails carries the library's text
// for its error code; the other four have fixed texts.
#include <exception>
#include <new>

// A failed sequencer call of an input or output object: the error text, at most 127 characters.
class CMIDIDeviceException : public std::exception {
public:
    explicit CMIDIDeviceException(int errorCode);
    const char* what() const noexcept override { return m_text; }
    int GetErrorCode() const { return m_errorCode; }

private:
    int m_errorCode;
    char m_text[128];
};

class CMIDIInException : public CMIDIDeviceException {
public:
    using CMIDIDeviceException::CMIDIDeviceException;
};

class CMIDIOutException : public CMIDIDeviceException {
public:
    using CMIDIDeviceException::CMIDIDeviceException;
};

class CMIDIInEventFailure : public std::exception {
public:
    const char* what() const noexcept override {
        return "Unable to create a signalling event for CMIDIInDevice object.";
    }
};

class CMIDIOutEventFailure : public std::exception {
public:
    const char* what() const noexcept override {
        return "Unable to create a signalling event for CMIDIOutDevice object.";
    }
};

class CMIDIInMemFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "Memory allocation within a CMIDIInDevice object failed."; }
};

class CMIDIOutMemFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "Memory allocation within a CMIDIOutDevice object failed."; }
};
