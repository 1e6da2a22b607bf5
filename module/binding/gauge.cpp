// The placeholder gauge "throttle": no logic of its own; each routine hands
// its call on to the host's service for the gauge's one element.
#include "module/binding/gauge.h"

#include "module/host/panel_services.h"
#include "module/wheel_throttle.h"

namespace {

constexpr uint32_t ThrottleBitmapResource = 256;

extern GaugeHeader ThrottleGauge;

ElementRecord ThrottleElement = {0, ThrottleBitmapResource, {}, &ThrottleGauge, {}, 0x83, {}};
ElementRecord* const ThrottleElements[] = {&ThrottleElement, nullptr};

// Found through Linkage at each call, as the host sees the gauge.
ElementRecord* Element() { return Linkage.gauges[0]->elements[0]; }

void __stdcall GaugeRoutine1() { CallElementService(GaugeRoutine1Entry, Element()); }
void __stdcall GaugeRoutine2(uint32_t value) {
    CallElementValueService(GaugeRoutine2Entry, Element(), value);
}
void __stdcall GaugeRoutine3() { CallElementService(GaugeRoutine3Entry, Element()); }
void __stdcall GaugeRoutine4() { CallElementService(GaugeRoutine4Entry, Element()); }
void __stdcall GaugeRoutine5(uint32_t value) {
    CallElementValueService(GaugeRoutine5Entry, Element(), value);
}
void __stdcall GaugeRoutine6() { CallElementService(GaugeRoutine6Entry, Element()); }
void __stdcall GaugeRoutine7() { CallElementService(GaugeRoutine7Entry, Element()); }

GaugeHeader ThrottleGauge = {
    800,
    "throttle",
    ThrottleElements,
    GaugeRoutine1,
    GaugeRoutine2,
    GaugeRoutine3,
    GaugeRoutine4,
    GaugeRoutine5,
    GaugeRoutine6,
    GaugeRoutine7,
    0,
    10,
    {},
};

}  // namespace

extern "C" {
// Its init and deinit routines are the start and stop the host calls by name.
LinkageRecord Linkage = {0x13, DLLStart, DLLStop, 0, 0, 0x900, {&ThrottleGauge, nullptr}};
}
