// IAudioProcessor and the records of one processing call: setup, bus buffers, process data and the
// transport context.
#pragma once

#include <cstddef>

#include "vst3/events.h"
#include "vst3/parameter_changes.h"
#include "vst3/types.h"

namespace orvane::vst3 {

enum ProcessModes : int32 {
  kRealtime = 0,
  kPrefetch = 1,
  kOffline = 2,
};

enum SymbolicSampleSizes : int32 {
  kSample32 = 0,
  kSample64 = 1,
};

// getTailSamples results.
inline constexpr uint32 kNoTail = 0;
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

struct ProcessSetup {
  int32 processMode;         // ProcessModes
  int32 symbolicSampleSize;  // SymbolicSampleSizes
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, processMode) == 0 &&
              offsetof(ProcessSetup, symbolicSampleSize) == 4 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);

// The channels of one bus. Which pointer is valid depends on ProcessData::symbolicSampleSize;
// each points to numChannels sample pointers.
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;  // bit n set: channel n is silent
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, numChannels) == 0 &&
              offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);

struct Chord {
  enum Masks : uint16 {
    kChordMask = 0x0FFF,  // the 12 semitones of chordMask
    kReservedMask = 0xF000,
  };

  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);
static_assert(offsetof(Chord, keyNote) == 0 && offsetof(Chord, rootNote) == 1 &&
              offsetof(Chord, chordMask) == 2);

struct FrameRate {
  enum FrameRateFlags : uint32 {
    kPullDownRate = 1 << 0,
    kDropRate = 1 << 1,
  };

  uint32 framesPerSecond;
  uint32 flags;  // FrameRateFlags
};
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4);
static_assert(offsetof(FrameRate, framesPerSecond) == 0 && offsetof(FrameRate, flags) == 4);

// Transport state of one block. sampleRate and projectTimeSamples are always valid; every other
// field only when its bit is set in `state`.
struct ProcessContext {
  enum StatesAndFlags : uint32 {
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };

  uint32 state;
  SampleRate sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;  // nanoseconds
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;  // beats per minute
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, state) == 0 && offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 &&
              offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 &&
              offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 &&
              offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 &&
              offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

// Everything one process() call works on. numSamples may be 0 (a parameter flush), and then the
// buffers may be absent.
struct ProcessData {
  int32 processMode;         // ProcessModes
  int32 symbolicSampleSize;  // SymbolicSampleSizes
  int32 numSamples;
  int32 numInputs;   // AudioBusBuffers at `inputs`
  int32 numOutputs;  // AudioBusBuffers at `outputs`
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, processMode) == 0 &&
              offsetof(ProcessData, symbolicSampleSize) == 4 &&
              offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numInputs) == 12 &&
              offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);

struct IAudioProcessorVtbl;
struct IAudioProcessor {
  const IAudioProcessorVtbl* lpVtbl;
};
struct IAudioProcessorVtbl {
  tresult (*queryInterface)(IAudioProcessor* self, const TUID iid, void** obj);
  uint32 (*addRef)(IAudioProcessor* self);
  uint32 (*release)(IAudioProcessor* self);
  // kResultTrue when accepted as given, kResultFalse when the plug-in kept or adapted its own.
  tresult (*setBusArrangements)(IAudioProcessor* self, SpeakerArrangement* inputs, int32 numIns,
                                SpeakerArrangement* outputs, int32 numOuts);
  tresult (*getBusArrangement)(IAudioProcessor* self, BusDirection dir, int32 index,
                               SpeakerArrangement* arr);
  // kResultTrue = supported, kResultFalse = not.
  tresult (*canProcessSampleSize)(IAudioProcessor* self, int32 symbolicSampleSize);
  uint32 (*getLatencySamples)(IAudioProcessor* self);
  tresult (*setupProcessing)(IAudioProcessor* self, ProcessSetup* setup);  // while inactive
  tresult (*setProcessing)(IAudioProcessor* self, TBool state);  // may come on the audio thread
  tresult (*process)(IAudioProcessor* self, ProcessData* data);
  uint32 (*getTailSamples)(IAudioProcessor* self);  // kNoTail, a count, or kInfiniteTail
};
static_assert(sizeof(IAudioProcessorVtbl) == 11 * 8);
static_assert(offsetof(IAudioProcessorVtbl, process) == 9 * 8);
static_assert(offsetof(IAudioProcessorVtbl, getTailSamples) == 10 * 8);

// Optional face telling the host which ProcessContext fields the plug-in reads.
struct IProcessContextRequirementsVtbl;
struct IProcessContextRequirements {
  enum Flags : uint32 {
    kNeedSystemTime = 1 << 0,
    kNeedContinousTimeSamples = 1 << 1,
    kNeedProjectTimeMusic = 1 << 2,
    kNeedBarPositionMusic = 1 << 3,
    kNeedCycleMusic = 1 << 4,
    kNeedSamplesToNextClock = 1 << 5,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedChord = 1 << 8,
    kNeedFrameRate = 1 << 9,
    kNeedTransportState = 1 << 10,
  };

  const IProcessContextRequirementsVtbl* lpVtbl;
};
struct IProcessContextRequirementsVtbl {
  tresult (*queryInterface)(IProcessContextRequirements* self, const TUID iid, void** obj);
  uint32 (*addRef)(IProcessContextRequirements* self);
  uint32 (*release)(IProcessContextRequirements* self);
  uint32 (*getProcessContextRequirements)(IProcessContextRequirements* self);  // Flags bits
};
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * 8);
static_assert(offsetof(IProcessContextRequirementsVtbl, getProcessContextRequirements) == 3 * 8);

}  // namespace orvane::vst3
