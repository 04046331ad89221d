#pragma once
// Process-wide suspension of the stand-alone audio devices while a schematic changes in bulk.
// Suspensions nest. An open ASIO driver stops at the first and starts again when the last is lifted
// (stream/AsioDriverLayer.cpp); the DirectSound stream keeps running and its callback writes
// silence meanwhile (stream/DirectSoundStream.cpp).
void SuspendDirectSound();
void ResumeDirectSound();
void SuspendAsio();
void ResumeAsio();
int GetDirectSoundSuspendCount();
int GetAsioSuspendCount();
