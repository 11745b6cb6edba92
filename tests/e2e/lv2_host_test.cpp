// The built LV2 bundle in a small host written against lilv, as LV2 hosts drive it: every
// plug-in at block sizes from 1 to 8192 with frequency changes between runs, in-place buffers
// and buffers moved between runs; state saved and restored into a fresh instance, directly and
// through a lilv session; the presets as hosts list and apply them.
#include "lv2_host.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace orvane::lv2host {
namespace {

constexpr double kRate = 48000;
constexpr size_t kMaxFrames = 8192;

// The input level of channel `c`, so that a swapped channel shows.
float level(size_t c) { return 0.25f * static_cast<float>(c + 1); }

void fillInputs(Instance& instance) {
  // The whole buffer is filled, not just the next block. This has to be repeated before every run,
  // because an in-place run overwrites its inputs.
  for (size_t c = 0; c < instance.Inputs().size(); ++c) {
    std::vector<float>& buffer = instance.Buffer(instance.Inputs()[c]);
    std::fill(buffer.begin(), buffer.end(), level(c));
  }
}

// The carrier as a closed form: its angle advances by 2 pi f / rate per frame, f being the
// frequency of the run that frame belongs to.
struct Reference {
  double angle = 0;
  double Next(double hertz) {
    const double value = std::sin(angle);
    // The angle moves on after the value is taken, so the first frame is sin(0) = 0. A new
    // frequency changes only the step, and the wave goes on without a jump.
    angle += 2 * std::numbers::pi * hertz / kRate;
    return value;
  }
};

TEST(Lv2HostTest, EveryPluginFollowsTheFrequencyFromRunToRun) {
  World world;
  UridMap map;
  // The sizes include both sides of 512 and 4096 and end with a short block after the largest.
  // With 14 blocks and 7 frequencies, each frequency is used twice.
  const size_t blocks[] = {1, 2, 3, 7, 64, 100, 511, 512, 1024, 4095, 4096, 4097, 8192, 5};
  const float frequencies[] = {10, 1000, 0.01f, 440, 1000, 0.1f, 55.5f};
  for (const std::string& uri : PluginURIs()) {
    SCOPED_TRACE(uri);
    // One instance plays all the blocks, so an error in the phase carried from run to run shows in
    // the later ones.
    Instance instance(world, world.Plugin(uri), map, kRate, kMaxFrames);
    ASSERT_TRUE(instance.ok());
    lilv_instance_activate(instance.get());
    Reference reference;
    double worst = 0;
    size_t step = 0;
    for (size_t frames : blocks) {
      const float hertz = frequencies[step % std::size(frequencies)];
      instance.Frequency() = hertz;
      fillInputs(instance);
      // Every third run is in place: each output shares its input's buffer. A run of no frames
      // in between must change nothing.
      const bool inPlace = step % 3 == 2;
      if (inPlace) {
        // This happens at steps 2, 5, 8 and 11, that is with blocks of 3, 100, 1024 and 4097
        // frames.
        for (size_t c = 0; c < instance.Outputs().size(); ++c) {
          lilv_instance_connect_port(instance.get(), instance.Outputs()[c],
                                     instance.Buffer(instance.Inputs()[c]).data());
        }
      }
      lilv_instance_run(instance.get(), 0);
      lilv_instance_run(instance.get(), static_cast<uint32_t>(frames));
      // All channels share one carrier. The angle is set back for each of them, so that after the
      // last channel it has advanced by one block and not by one block per channel.
      const double before = reference.angle;
      for (size_t c = 0; c < instance.Outputs().size(); ++c) {
        reference.angle = before;
        // After an in-place run the result is in the input's buffer, and the output's own buffer
        // still holds older samples.
        const uint32_t port = inPlace ? instance.Inputs()[c] : instance.Outputs()[c];
        const std::vector<float>& out = instance.Buffer(port);
        for (size_t n = 0; n < frames; ++n) {
          const double expected = level(c) * reference.Next(hertz);
          worst = std::max(worst, std::abs(out[n] - expected));
          ASSERT_NEAR(out[n], expected, 1e-4)
              << "block " << step << " (" << frames << " frames) channel " << c << " frame " << n;
        }
      }
      // The next run must write to the outputs' own buffers again.
      if (inPlace) instance.ConnectAll();
      ++step;
    }
    lilv_instance_deactivate(instance.get());
    char figure[32];
    // The largest error goes into the test report, so that a slow loss of accuracy can be seen
    // before it reaches the limit.
    std::snprintf(figure, sizeof figure, "%.3g", worst);
    RecordProperty("max_error", figure);
  }
}

TEST(Lv2HostTest, RatesAndBlockBoundsFromTheHost) {
  World world;
  UridMap map;
  const LV2_URID intType = map.Map(LV2_ATOM__Int);
  const LV2_URID maxBlock = map.Map(LV2_BUF_SIZE__maxBlockLength);
  struct Case {
    const char* name;
    double rate;
    int32_t bound;  // the host's maxBlockLength option; 0 for none
    bool made;
  };
  const Case cases[] = {
      {"no rate", 0, 0, false},
      {"negative rate", -48000, 0, false},
      {"NaN rate", std::nan(""), 0, false},
      {"22050 Hz", 22050, 0, true},
      {"odd rate", 1234.5678, 0, true},
      {"384 kHz", 384000, 0, true},
      {"runs in pieces of a 64-frame bound", 48000, 64, true},
      {"a bound of 1", 44100, 1, true},
      {"an unusable bound is ignored", 48000, -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first option points straight at the case's bound, which lives as long as the table. The
    // zeroed entry ends the array.
    LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, maxBlock, sizeof(int32_t), intType, &c.bound},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    // A given list replaces the default features entirely, so map and unmap have to be repeated in
    // it.
    const LV2_Feature* features[] = {map.Features()[0], map.Features()[1], &optionsFeature,
                                     nullptr};
    Instance instance(world, world.Plugin(PluginURIs()[1]), map, c.rate, kMaxFrames,
                      c.bound != 0 ? features : nullptr);
    // A rate of zero, below zero or NaN must be refused at instantiation, and there is then
    // nothing to run.
    ASSERT_EQ(instance.ok(), c.made);
    if (!c.made) continue;
    lilv_instance_activate(instance.get());
    instance.Frequency() = 1000;
    fillInputs(instance);
    // The run is longer than the small bounds on purpose: with 64 it takes 15 full pieces and one
    // of 40 frames, and the joins must not be heard.
    lilv_instance_run(instance.get(), 1000);
    // The closed form at this rate.
    for (size_t ch = 0; ch < instance.Outputs().size(); ++ch) {
      const std::vector<float>& out = instance.Buffer(instance.Outputs()[ch]);
      for (size_t n = 0; n < 1000; ++n) {
        // The frequency is constant from frame 0, so the angle follows directly from n. This also
        // holds at 1234.5678 Hz, where 1000 Hz is above half the rate: the samples of the sine are
        // the same either way.
        const double expected = level(ch) * std::sin(2 * std::numbers::pi * 1000 * n / c.rate);
        ASSERT_NEAR(out[n], expected, 1e-4) << "channel " << ch << " frame " << n;
      }
    }
  }
}

TEST(Lv2HostTest, PortValuesOutsideTheRangeAreClampedAndNaNIsIgnored) {
  World world;
  UridMap map;
  struct Case {
    const char* name;
    float port;
    float sounds;  // the frequency the run must sound at
  };
  // The order matters, as the cases run one after another on the same instance: NaN and infinity
  // must keep the 1000 that the case before them left.
  const Case cases[] = {
      {"below the range", -5, 0.01f},
      {"above the range", 5000, 1000},
      {"NaN keeps the last value", std::nanf(""), 1000},
      {"infinity keeps the last value", INFINITY, 1000},
      {"back in range", 440, 440},
  };
  Instance instance(world, world.Plugin(PluginURIs()[0]), map, kRate, kMaxFrames);
  ASSERT_TRUE(instance.ok());
  lilv_instance_activate(instance.get());
  // One reference runs through all the cases, so a phase that restarts on a refused value would
  // fail too.
  Reference reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    instance.Frequency() = c.port;
    fillInputs(instance);
    lilv_instance_run(instance.get(), 256);
    const std::vector<float>& out = instance.Buffer(instance.Outputs()[0]);
    for (size_t n = 0; n < 256; ++n) {
      ASSERT_NEAR(out[n], level(0) * reference.Next(c.sounds), 1e-4) << "frame " << n;
    }
  }
}

// The state interface's saved properties, as a host's store keeps them.
struct SavedState {
  std::map<uint32_t, std::vector<uint8_t>> values;
  std::map<uint32_t, uint32_t> types;
  // One value serves all keys: the flags of the last Store call.
  uint32_t flags = 0;

  static LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value,
                                size_t size, uint32_t type, uint32_t flags) {
    auto* state = static_cast<SavedState*>(handle);
    const auto* bytes = static_cast<const uint8_t*>(value);
    // The bytes are copied, since the plug-in's pointer need only be valid during the call.
    // Storing a key again replaces its value.
    state->values[key].assign(bytes, bytes + size);
    state->types[key] = type;
    state->flags = flags;
    return LV2_STATE_SUCCESS;
  }
  static const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) {
    auto* state = static_cast<SavedState*>(handle);
    auto found = state->values.find(key);
    // Null tells the plug-in that the property is missing.
    if (found == state->values.end()) return nullptr;
    *size = found->second.size();
    *type = state->types[key];
    *flags = state->flags;
    // The pointer leads into the map, so the state must not be changed while a restore is using
    // it.
    return found->second.data();
  }
};

SavedState save(Instance& instance, UridMap& map) {
  SavedState state;
  const LV2_State_Interface* face = instance.State();
  EXPECT_NE(face, nullptr);
  // EXPECT doesn't stop the function, so without this return the call below would go through null.
  if (face == nullptr) return state;
  EXPECT_EQ(face->save(lilv_instance_get_handle(instance.get()), SavedState::Store, &state,
                       LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, map.Features()),
            LV2_STATE_SUCCESS);
  return state;
}

// The first output channel of one run of `frames` frames of the filled inputs.
std::vector<float> render(Instance& instance, size_t frames) {
  fillInputs(instance);
  // Each call moves the carrier on. Two instances therefore only compare equal if both have
  // rendered the same number of frames before.
  lilv_instance_run(instance.get(), static_cast<uint32_t>(frames));
  const std::vector<float>& out = instance.Buffer(instance.Outputs()[0]);
  // Only the frames just rendered are copied; the rest of the buffer is left from earlier runs.
  // The count must not exceed kMaxFrames.
  return std::vector<float>(out.begin(), out.begin() + static_cast<ptrdiff_t>(frames));
}

// An active instance of `plugin` that has run one block at `hertz`.
std::unique_ptr<Instance> runningAt(const World& world, const LilvPlugin* plugin, UridMap& map,
                                    float hertz) {
  // An Instance can be neither copied nor moved, hence the pointer.
  auto instance = std::make_unique<Instance>(world, plugin, map, kRate, kMaxFrames);
  // The failed instance is handed back as it is, for the caller to check with ok().
  if (!instance->ok()) return instance;
  lilv_instance_activate(instance->get());
  instance->Frequency() = hertz;
  // The plug-in gets to read its port during a run, so one block is rendered before anyone saves
  // its state.
  render(*instance, 64);
  return instance;
}

TEST(Lv2HostTest, StateRestoresTheSameRecordAndSoundIntoAFreshInstance) {
  World world;
  UridMap map;
  const LV2_URID key = map.Map((std::string(ORVANE_VENDOR_URL) + "/lv2/state").c_str());
  for (const std::string& uri : PluginURIs()) {
    SCOPED_TRACE(uri);
    const LilvPlugin* plugin = world.Plugin(uri);
    std::unique_ptr<Instance> original = runningAt(world, plugin, map, 440);
    ASSERT_TRUE(original->ok());
    const SavedState saved = save(*original, map);
    ASSERT_EQ(saved.values.size(), 1u);
    ASSERT_EQ(saved.values.count(key), 1u);
    const std::vector<uint8_t>& record = saved.values.at(key);
    ASSERT_EQ(record.size(), 42u);
    EXPECT_EQ(std::memcmp(record.data(), "ORVANE", 6), 0);
    EXPECT_EQ(saved.types.at(key), map.Map(LV2_ATOM__Chunk));
    EXPECT_EQ(saved.flags, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);

    // A host that restores the state and leaves the port at its default: the restored value
    // holds until the port changes.
    Instance restored(world, plugin, map, kRate, kMaxFrames);
    ASSERT_TRUE(restored.ok());
    // Retrieve takes its state through a pointer that isn't const, so it works on a copy and the
    // saved one stays as the reference.
    SavedState copy = saved;
    ASSERT_EQ(restored.State()->restore(lilv_instance_get_handle(restored.get()),
                                        SavedState::Retrieve, &copy, 0, map.Features()),
              LV2_STATE_SUCCESS);
    // Saving again before any run shows that the record itself survives, byte for byte.
    EXPECT_EQ(save(restored, map).values.at(key), record);
    // A fresh instance set to 440 Hz through its port sounds the same from its first frame.
    Instance byPort(world, plugin, map, kRate, kMaxFrames);
    byPort.Frequency() = 440;
    lilv_instance_activate(restored.get());
    lilv_instance_activate(byPort.get());
    // The port of the restored instance is still at its default, so the two only match if the
    // restored 440 Hz wins over it. Exact equality is fair because both start from the same phase
    // and run the same code.
    EXPECT_EQ(render(restored, 4096), render(byPort, 4096));
    // The port still rules afterwards.
    restored.Frequency() = 1000;
    byPort.Frequency() = 1000;
    // The restored instance's port now changes for the first time, from its default to 1000, and
    // must take over in the same frame as in the other one.
    EXPECT_EQ(render(restored, 512), render(byPort, 512));
  }
}

TEST(Lv2HostTest, RefusedStatesChangeNothing) {
  World world;
  UridMap map;
  const LV2_URID key = map.Map((std::string(ORVANE_VENDOR_URL) + "/lv2/state").c_str());
  Instance instance(world, world.Plugin(PluginURIs()[0]), map, kRate, kMaxFrames);
  ASSERT_TRUE(instance.ok());
  // The state of the untouched instance is both the reference and the template for the damaged
  // records below.
  const SavedState before = save(instance, map);
  struct Case {
    const char* name;
    SavedState state;
    LV2_State_Status status;
  };
  SavedState empty;
  SavedState wrongType = before;
  wrongType.types[key] = map.Map(LV2_ATOM__String);
  SavedState truncated = before;
  // A complete record is 42 bytes, so this cuts it off in the middle.
  truncated.values[key].resize(20);
  SavedState foreign = before;
  // Only the first letter of the ORVANE tag is changed; length and type stay valid, so the tag
  // alone must cause the refusal.
  foreign.values[key][0] = 'X';
  Case cases[] = {
      {"no property", empty, LV2_STATE_ERR_NO_PROPERTY},
      {"not a chunk", wrongType, LV2_STATE_ERR_BAD_TYPE},
      {"truncated record", truncated, LV2_STATE_ERR_UNKNOWN},
      {"foreign record", foreign, LV2_STATE_ERR_UNKNOWN},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(instance.State()->restore(lilv_instance_get_handle(instance.get()),
                                        SavedState::Retrieve, &c.state, 0, map.Features()),
              c.status);
    // All cases share the instance, and saving after each one shows whether a refused record was
    // applied in part.
    EXPECT_EQ(save(instance, map).values, before.values);
  }
}

// Port values as lilv hands them to a host, by symbol.
void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
  auto* values = static_cast<std::map<std::string, float>*>(user);
  // Values of another size are dropped, so the port is then missing from the map and the caller's
  // check notices it.
  if (size == sizeof(float) && type != 0) {
    float number;
    std::memcpy(&number, value, sizeof number);
    (*values)[symbol] = number;
  }
}

TEST(Lv2HostTest, ALilvSessionRestoresWhatItSaved) {
  World world;
  UridMap map;
  const LV2_URID floatType = map.Map(LV2_ATOM__Float);
  for (const std::string& uri : PluginURIs()) {
    SCOPED_TRACE(uri);
    const LilvPlugin* plugin = world.Plugin(uri);
    std::unique_ptr<Instance> original = runningAt(world, plugin, map, 123.5f);
    ASSERT_TRUE(original->ok());
    // lilv passes a single user pointer to the callback, so the instance and the id of the float
    // type travel together.
    struct Getter {
      Instance* instance;
      uint32_t type;
    } getter{original.get(), floatType};
    LilvState* state = lilv_state_new_from_instance(
        plugin, original->get(), map.MapFeature(), nullptr, nullptr, nullptr, nullptr,
        [](const char* symbol, void* user, uint32_t* size, uint32_t* type) -> const void* {
          auto* g = static_cast<Getter*>(user);
          // Null tells lilv that there is no value for the port; frequency is the only one
          // offered.
          if (std::strcmp(symbol, "frequency") != 0) return nullptr;
          *size = sizeof(float);
          *type = g->type;
          return &g->instance->Frequency();
        },
        &getter, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, map.Features());
    ASSERT_NE(state, nullptr);
    // The state goes through text and back, as in a session file, so nothing can be shared with
    // the original instance through memory.
    char* text = lilv_state_to_string(world.get(), map.MapFeature(), map.UnmapFeature(), state,
                                      "urn:orvane:session", nullptr);
    // The text stands on its own, and the state isn't needed to read it back.
    lilv_state_free(state);
    ASSERT_NE(text, nullptr);
    LilvState* loaded = lilv_state_new_from_string(world.get(), map.MapFeature(), text);
    lilv_free(text);
    ASSERT_NE(loaded, nullptr);

    Instance restored(world, plugin, map, kRate, kMaxFrames);
    ASSERT_TRUE(restored.ok());
    std::map<std::string, float> ports;
    // lilv hands port values only to the callback. Writing them to the port is the host's job,
    // done below before the first run.
    lilv_state_restore(loaded, restored.get(), setPortValue, &ports, 0, map.Features());
    lilv_state_free(loaded);
    ASSERT_EQ(ports.count("frequency"), 1u);
    EXPECT_EQ(ports["frequency"], 123.5f);
    restored.Frequency() = ports["frequency"];

    Instance byPort(world, plugin, map, kRate, kMaxFrames);
    byPort.Frequency() = 123.5f;
    lilv_instance_activate(restored.get());
    lilv_instance_activate(byPort.get());
    // Here the restored state and the port agree on 123.5 Hz, and the result must be the same as
    // from the port alone.
    EXPECT_EQ(render(restored, 2048), render(byPort, 2048));
  }
}

TEST(Lv2HostTest, EveryPresetSetsItsFrequency) {
  World world;
  UridMap map;
  LilvNode* presetClass = world.NewURI(LV2_PRESETS__Preset);
  const std::map<std::string, float> expected = {
      {"Default", 10}, {"Very Light", 0.1f}, {"Dirty", 1000}};
  for (const std::string& uri : PluginURIs()) {
    SCOPED_TRACE(uri);
    const LilvPlugin* plugin = world.Plugin(uri);
    Instance instance(world, plugin, map, kRate, kMaxFrames);
    ASSERT_TRUE(instance.ok());
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    std::map<std::string, float> found;
    LILV_FOREACH(nodes, i, presets) {
      const LilvNode* preset = lilv_nodes_get(presets, i);
      // A preset's contents may sit in a file of its own that load_all only refers to, so it has
      // to be loaded before a state can be made from it.
      lilv_world_load_resource(world.get(), preset);
      LilvState* state = lilv_state_new_from_world(world.get(), map.MapFeature(), preset);
      ASSERT_NE(state, nullptr);
      std::map<std::string, float> ports;
      lilv_state_restore(state, instance.get(), setPortValue, &ports, 0, map.Features());
      ASSERT_NE(lilv_state_get_label(state), nullptr);
      // If a preset set no frequency, the lookup would give 0, which matches none of the expected
      // values.
      found[lilv_state_get_label(state)] = ports["frequency"];
      lilv_state_free(state);
    }
    lilv_nodes_free(presets);
    // Comparing the maps as a whole also catches a missing preset or one too many.
    EXPECT_EQ(found, expected);
  }
  lilv_node_free(presetClass);
}

}  // namespace
}  // namespace orvane::lv2host
