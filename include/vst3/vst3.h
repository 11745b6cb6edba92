// All of this module's VST3 C-layout declarations.
#pragma once

#include "vst3/audio_processor.h"
#include "vst3/categories.h"
#include "vst3/component.h"
#include "vst3/edit_controller.h"
#include "vst3/events.h"
#include "vst3/factory.h"
#include "vst3/host.h"
#include "vst3/iids.h"
#include "vst3/linux_run_loop.h"
#include "vst3/midi.h"
#include "vst3/parameter_changes.h"
#include "vst3/plug_view.h"
#include "vst3/speakers.h"
#include "vst3/stream.h"
#include "vst3/types.h"
#include "vst3/units.h"
