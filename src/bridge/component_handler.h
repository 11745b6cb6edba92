// Thin calls of the host's component handler. Each tests every pointer on the
// way and stands in kResultFalse (or nothing) where a pointer is null.
#pragma once

#include "vst3/edit_controller.h"

namespace orvane::bridge {

vst3::tresult componentHandler_beginEdit(vst3::IComponentHandler* handler, vst3::ParamID id);
vst3::tresult componentHandler_performEdit(vst3::IComponentHandler* handler, vst3::ParamID id,
                                           vst3::ParamValue value);
vst3::tresult componentHandler_endEdit(vst3::IComponentHandler* handler, vst3::ParamID id);
// restartComponent(kLatencyChanged), the module's only restart request.
void componentHandler_latencyChanged(vst3::IComponentHandler* handler);
// IComponentHandler2::setDirty(true); kNotImplemented when the host lacks it.
vst3::tresult componentHandler_setDirty(vst3::IComponentHandler* handler);

void funknown_addRef(vst3::FUnknown* object);
void funknown_release(vst3::FUnknown* object);

}  // namespace orvane::bridge
