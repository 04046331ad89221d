#pragma once
// Process-wide suspension of the stand-alone audio devices while a schematic changes in bulk.
// Suspensions nest; the device is stopped at the first and restarted when the last is lifted.
void SuspendDirectSound();
void ResumeDirectSound();
void SuspendAsio();
void ResumeAsio();
int GetDirectSoundSuspendCount();
int GetAsioSuspendCount();
