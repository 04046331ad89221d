#pragma once
// libcurl is opened at the first HTTP call (components/io/network/LibCurlOnDemand.cpp), so a
// schematic without HTTP never loads it, and a host without it still loads the plug-in.

// Before the first HTTP call of the process: the file opened in place of libcurl.so.4.
void SetLibCurlNameForTests(const char* name);
