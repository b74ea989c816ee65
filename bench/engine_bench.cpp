// Frame costs of the engine against plain references measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"

namespace {

constexpr int kCount = 10000;

struct Counter : engine::Behaviour {
  int* sink;
  explicit Counter(int* s) : sink(s) {}
  void Update() override { ++*sink; }
};

// The reference: what a hand-written game loop would do.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainCounter : PlainBase {
  int* sink;
  explicit PlainCounter(int* s) : sink(s) {}
  void Update() override { ++*sink; }
};

template <class T>
void PlainLoop(benchmark::State& state) {
  int sink = 0;
  std::vector<std::unique_ptr<PlainBase>> objs;
  // Each game object comes with its node and transform, as in a scene, so
  // the reference walks memory the way a hand-written game would.
  std::vector<std::unique_ptr<char[]>> nodes;
  for (int i = 0; i < kCount; ++i) {
    nodes.push_back(std::make_unique<char[]>(sizeof(engine::SceneObject) + sizeof(engine::Transform)));
    objs.push_back(std::make_unique<T>(&sink));
  }
  for (auto _ : state) {
    for (auto& o : objs) o->Update();
    benchmark::DoNotOptimize(sink);
  }
}

// Minimal 16-byte objects packed together: the floor of what a virtual call
// per object costs.
void BM_PlainVirtualLoopPacked(benchmark::State& state) {
  int sink = 0;
  std::vector<std::unique_ptr<PlainBase>> objs;
  for (int i = 0; i < kCount; ++i) objs.push_back(std::make_unique<PlainCounter>(&sink));
  for (auto _ : state) {
    for (auto& o : objs) o->Update();
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_PlainVirtualLoopPacked);

// Objects the size of a behaviour, with as much state ahead of their own
// field as a behaviour's base carries, each with a scene node beside it.
struct PlainSized : PlainBase {
  char state[sizeof(Counter) - sizeof(PlainBase) - sizeof(int*)] = {};
  int* sink;
  explicit PlainSized(int* s) : sink(s) {}
  void Update() override { ++*sink; }
};
void BM_PlainVirtualLoop(benchmark::State& state) { PlainLoop<PlainSized>(state); }
BENCHMARK(BM_PlainVirtualLoop);

// One whole engine frame with 10,000 behaviours, each on its own object.
void BM_UpdateDispatch(benchmark::State& state) {
  int sink = 0;
  engine::Engine e;
  e.scenes().Register(0, "Bench", [&](engine::Scene& s) {
    for (int i = 0; i < kCount; ++i) s.CreateObject("o")->AddComponent<Counter>(&sink);
  });
  e.scenes().LoadNow(0);
  e.time().SetTimeScale(0);  // no physics steps: this measures dispatch
  e.Frame(1 / 60.0);
  for (auto _ : state) {
    e.Frame(1 / 60.0);
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_UpdateDispatch);

struct Idle : engine::Behaviour {};

// A frame with 10,000 pending delayed calls, 100 of which fall due.
void BM_FrameWithPendingInvokes(benchmark::State& state) {
  engine::Engine e;
  std::vector<Idle*> owners;
  e.scenes().Register(0, "Bench", [&](engine::Scene& s) {
    for (int i = 0; i < 100; ++i) owners.push_back(s.CreateObject("o")->AddComponent<Idle>());
  });
  e.scenes().LoadNow(0);
  int fired = 0;
  auto schedule = [&](float delay) { owners[fired % 100]->Invoke("Call", delay, [&] { ++fired; }); };
  for (int i = 0; i < kCount - 100; ++i) schedule(1000.f + i);  // far in the future
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) schedule(0.f);
    e.Frame(1 / 60.0);  // the calls added now wait for the next frame
    state.ResumeTiming();
    e.Frame(1 / 60.0);
  }
  state.counters["fired"] = static_cast<double>(fired);
}
BENCHMARK(BM_FrameWithPendingInvokes);

}  // namespace

namespace {
// The fixed cost of a frame with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  e.scenes().Register(0, "Empty", [](engine::Scene&) {});
  e.scenes().LoadNow(0);
  e.time().SetTimeScale(0);
  for (auto _ : state) e.Frame(1 / 60.0);
}
BENCHMARK(BM_EmptyFrame);
}  // namespace
