// "MakeBrick" 10,000 times through the document's dispatch map, beside the
// same 10,000 bricks made by CBrick::Make directly: the difference is the
// cost of the call by name, the argument checks and the interface handed
// back. Goal: 10,000 in 50 ms or less.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/dizado_doc.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kBricks = 10000;

void BM_MakeBrickDirect(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CDizadoDoc>();
        state.ResumeTiming();
        CBrickGroup* root = doc->GetBrickList();
        for (int i = 0; i < kBricks; ++i) {
            CBrick* brick =
                CBrick::Make(root, CPoint3D(i % 100, i / 100, 0), IDC_BUILTIN_CLASS, i % 12, 0, i % 4);
            brick->SetSelected(FALSE);
            benchmark::DoNotOptimize(brick);
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
}

void BM_MakeBrickByName(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CDizadoDoc>();
        IDispatch* d = doc->GetIDispatch(FALSE);
        state.ResumeTiming();
        COleVariant result;
        for (int i = 0; i < kBricks; ++i) {
            d->Invoke("MakeBrick", DISPATCH_METHOD,
                      {COleVariant(SHORT{IDC_BUILTIN_CLASS}), COleVariant(static_cast<SHORT>(i % 100)),
                       COleVariant(static_cast<SHORT>(i / 100)), COleVariant(SHORT{0}),
                       COleVariant(static_cast<SHORT>(i % 4)), COleVariant(static_cast<SHORT>(i % 12)),
                       COleVariant::Bool(FALSE)},
                      &result);
            result.Clear();
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
}

}  // namespace

BENCHMARK(BM_MakeBrickDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeBrickByName)->Unit(benchmark::kMillisecond);
