// The host's transport for one block (or chunk): play state, tempo, time
// signature and positions. All zero when the host sends no process context.
#pragma once

#include <cstdint>

namespace orvane::process {

struct TransportInfo {
  bool IsPlaying = false;
  bool IsRecording = false;
  bool IsCycling = false;
  double Tempo = 0;  // beats per minute, when HasTempo
  int32_t TimeSigNumerator = 0;
  int32_t TimeSigDenominator = 0;
  double ProjectTimeMusic = 0;  // quarter notes
  double BarPositionMusic = 0;  // quarter notes
  double CycleStartMusic = 0;
  double CycleEndMusic = 0;
  int64_t ProjectTimeSamples = 0;  // always copied from the host
  int64_t ContinuousTimeSamples = 0;
  int32_t SamplesToNextClock = 0;
  bool HasTempo = false;
  bool HasTimeSignature = false;
  bool HasMusicalTime = false;
  bool HasBarPosition = false;
  bool HasCycle = false;
  bool HasContinuousTime = false;

  // Samples per beat at `sampleRate`: 60 / Tempo * sampleRate, or 0 without a positive tempo.
  double GetSamplesPerBeat(double sampleRate) const;
};

}  // namespace orvane::process
