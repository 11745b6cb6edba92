// A host's IComponentHandler (and, when offered, IComponentHandler2) that records every call a
// module makes on it and counts its references. Calls may arrive from any thread. The object
// belongs to its creator; its reference count is only counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "vst3/edit_controller.h"

namespace orvane::host {

class ComponentHandler {
 public:
  enum class Kind { BeginEdit, PerformEdit, EndEdit, RestartComponent, SetDirty };
  struct Call {
    Kind kind = Kind::BeginEdit;
    vst3::ParamID id = 0;  // the edits
    double value = 0;      // performEdit
    int32_t flags = 0;     // restartComponent's flags; setDirty's state as 0 or 1
    bool operator==(const Call&) const = default;
  };

  // With `offersHandler2` false, queryInterface answers kNoInterface for IComponentHandler2.
  explicit ComponentHandler(bool offersHandler2 = true);
  ComponentHandler(const ComponentHandler&) = delete;
  ComponentHandler& operator=(const ComponentHandler&) = delete;

  vst3::IComponentHandler* face() { return &handler_.iface; }

  // What every edit (beginEdit, performEdit, endEdit) and setDirty answer from now on.
  void SetEditResult(vst3::tresult result) { editResult_.store(result); }
  void SetDirtyResult(vst3::tresult result) { dirtyResult_.store(result); }

  // Called with every call as it is recorded, on the calling thread, after the record is made
  // (so it may call back into the module). Set it before the module can call.
  void SetObserver(std::function<void(const Call&)> observer) { observer_ = std::move(observer); }

  // Every recorded call, in order.
  std::vector<Call> Calls() const;
  void ClearCalls();
  // References held now (addRef and successful queryInterface minus release), and the number of
  // release calls so far.
  int64_t References() const { return references_.load(); }
  int64_t Releases() const { return releases_.load(); }

 private:
  struct HandlerFace {
    vst3::IComponentHandler iface;
    ComponentHandler* self;
  };
  struct Handler2Face {
    vst3::IComponentHandler2 iface;
    ComponentHandler* self;
  };
  static const vst3::IComponentHandlerVtbl kHandlerVtbl;
  static const vst3::IComponentHandler2Vtbl kHandler2Vtbl;
  static ComponentHandler* of(vst3::IComponentHandler* face);
  static ComponentHandler* of(vst3::IComponentHandler2* face);

  vst3::tresult queryInterface(const char* iid, void** obj);
  uint32_t addRef();
  uint32_t release();
  vst3::tresult record(const Call& call, vst3::tresult result);

  HandlerFace handler_;
  Handler2Face handler2_;
  const bool offersHandler2_;
  // The counters and results are written and read from any thread the module calls on and from
  // the test; each is a value of its own, so the default order is enough.
  std::atomic<int64_t> references_{0};
  std::atomic<int64_t> releases_{0};
  std::atomic<vst3::tresult> editResult_{vst3::kResultOk};
  std::atomic<vst3::tresult> dirtyResult_{vst3::kResultOk};
  std::function<void(const Call&)> observer_;
  mutable std::mutex mu_;  // guards calls_
  std::vector<Call> calls_;
};

}  // namespace orvane::host
