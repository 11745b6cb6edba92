// Note events between the host and a processor: the host's note-ons and note-offs of a block
// are collected as MIDI events, each block's or chunk's share of them is published to the
// processor's input queue, and the notes the processor leaves in its output queue are sent back
// to the host. Everything here runs on the audio thread and allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/bus/info.h"
#include "runtime/midi/event.h"
#include "runtime/midi/event_buffer.h"
#include "runtime/process/context.h"
#include "runtime/process/host_block.h"

namespace orvane::component {

// A host velocity (0 to 1) as a MIDI velocity: v * 127 rounded half away from zero, clamped to
// 0 to 127; NaN gives 0.
uint8_t velocityToMIDI(float velocity);

// A host note-on or note-off as a MIDI NoteOn or NoteOff (channel and pitch by their low 8 bits,
// the velocity through velocityToMIDI, the host's offset); false for every other kind.
bool convertEvent(const process::HostNoteEvent& hostEvent, midi::Event& event);

// Empties `blockEvents`, then appends the block's converted input events in host order. Events
// the host refuses to hand over and events of other kinds are skipped; events beyond the list's
// capacity are dropped, so collecting never allocates. Returns how many of the host's events
// were left out for want of room: the first that found the list full and every one after it.
size_t collectInputEvents(process::HostBlock& block, std::vector<midi::Event>& blockEvents);

// Clears the input queue, then adds the events of `blockEvents` with start <= Offset < end,
// shifted to count from `start`.
void publishInputEvents(std::span<const midi::Event> blockEvents, int32_t start, int32_t end,
                        midi::EventBuffer& events);

// After one ProcessAudio call: when the host passed an output list and `noteOutputBus` exists
// and is active, sends every well-formed NoteOn and NoteOff of the output queue (offset inside
// the current NumSamples, note, velocity below 128, channel up to 15) to the host at
// base + Offset, then clears the output queue. Otherwise leaves the queue as it is.
void sendOutputNotes(process::HostBlock& block, process::Context& context,
                     const std::optional<bus::Info>& noteOutputBus, int32_t base);

}  // namespace orvane::component
