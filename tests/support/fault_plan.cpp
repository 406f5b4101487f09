// The plan behind the fault points of the test platform. It is one global
// record: the tests run one at a time, and a FaultPlan empties it at both
// ends, so that no plan outlives its test.
#include "support/fault_plan.h"

#include <csignal>
#include <limits>

#include "platform/fault_points.h"
#include "platform/primitives.h"

namespace filescreens::test {
namespace {

struct PrimitivePlan {
  int calls = 0;
  int fail_from = 0;     // the first call that fails, 0 for none
  int fail_through = 0;  // the last one
  DosCode code = DosCode::kNoneReported;
  int break_at = 0;  // the call that sets the break request, 0 for none
};

constexpr int kEveryLaterCall = std::numeric_limits<int>::max();

struct Plan {
  PrimitivePlan primitives[platform::kPrimitiveCount];
  std::vector<std::uint64_t> random_numbers;
  std::size_t next_random = 0;
};

Plan g_plan;

PrimitivePlan& plan_of(Primitive primitive) {
  return g_plan.primitives[static_cast<int>(primitive)];
}

void start_afresh() {
  g_plan = Plan{};
  platform::clear_break_request();
}

}  // namespace

FaultPlan::FaultPlan() {
  start_afresh();
}

FaultPlan::~FaultPlan() {
  start_afresh();
}

void fail_call(Primitive primitive, int nth, DosCode code, Calls calls) {
  PrimitivePlan& plan = plan_of(primitive);
  plan.fail_from = nth;
  plan.fail_through = calls == Calls::kThatOne ? nth : kEveryLaterCall;
  plan.code = code;
}

void break_at_call(Primitive primitive, int nth) {
  // The request comes as the interrupt key's does: through the handler.
  platform::install_break_handler();
  plan_of(primitive).break_at = nth;
}

void pin_random_numbers(const std::vector<std::uint64_t>& numbers) {
  g_plan.random_numbers = numbers;
  g_plan.next_random = 0;
}

int calls_of(Primitive primitive) {
  return plan_of(primitive).calls;
}

}  // namespace filescreens::test

namespace filescreens::platform {

Fault planned_fault(Primitive primitive) noexcept {
  test::PrimitivePlan& plan = test::plan_of(primitive);
  const int call = ++plan.calls;
  if (call == plan.break_at) std::raise(SIGINT);
  if (plan.fail_from != 0 && call >= plan.fail_from && call <= plan.fail_through) {
    return {plan.code, 0};
  }
  return {};
}

std::optional<std::uint64_t> pinned_random_number() noexcept {
  test::Plan& plan = test::g_plan;
  if (plan.next_random == plan.random_numbers.size()) return std::nullopt;
  return plan.random_numbers[plan.next_random++];
}

}  // namespace filescreens::platform
