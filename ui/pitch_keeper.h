// Slower playback that keeps the pitch. The media control plays through a
// GStreamer playbin, which changes speed by playing the samples faster or
// slower, so half speed sounds an octave lower. A scaletempo filter in the
// playbin's audio path stretches the sound instead. The media control gives
// no access to its playbin, so a GStreamer tracer hook, which sees every
// element as it is made, hands each new playbin the filter.
#pragma once

namespace karvel {

// Starts GStreamer and installs the hook, once; call it before the media
// control is made. False when GStreamer cannot start or has no scaletempo:
// playback then works as before, with the pitch following the speed.
bool KeepPitchAtSlowerSpeeds();

// How many players have been given the filter so far.
int PlayersKeepingPitch();

} // namespace karvel
