// The records the host reads when it loads the module as a gauge module:
// Linkage with its one placeholder gauge, "throttle". Layouts are the host's;
// only the words the module relies on are named.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <type_traits>

#include "module/host/host_interface.h"

struct GaugeHeader;

// 64 words: the host's element record is longer than the words fixed here,
// and a host that reads all of it finds zeros.
struct ElementRecord {
    uint32_t word0;
    uint32_t bitmapResource;  // word 1
    uint32_t words2to7[6];
    GaugeHeader* gauge;  // word 8
    uint32_t words9to11[3];
    uint32_t word12;
    uint32_t padding[51];
};
static_assert(sizeof(ElementRecord) == 64 * 4, "element record is 64 words");

typedef void(__stdcall* GaugeRoutine)();
typedef void(__stdcall* GaugeValueRoutine)(uint32_t value);
// Routine n of the header, as the host calls it: with the value for the
// routines that take one (GaugeRoutineTakesValue).
template <int n>
using GaugeRoutineOf = std::conditional_t<GaugeRoutineTakesValue(n), GaugeValueRoutine, GaugeRoutine>;

// 64 words, for the same reason.
struct GaugeHeader {
    uint32_t word0;
    const char* name;
    ElementRecord* const* elements;  // null-terminated list
    GaugeRoutineOf<1> routine1;
    GaugeRoutineOf<2> routine2;
    GaugeRoutineOf<3> routine3;
    GaugeRoutineOf<4> routine4;
    GaugeRoutineOf<5> routine5;
    GaugeRoutineOf<6> routine6;
    GaugeRoutineOf<7> routine7;
    uint32_t word10;
    uint32_t word11;
    uint32_t padding[52];
};
static_assert(sizeof(GaugeHeader) == 64 * 4, "gauge header is 64 words");

struct LinkageRecord {
    uint32_t word0;
    void(__stdcall* init)();
    void(__stdcall* deinit)();
    uint32_t word3;
    uint32_t word4;
    uint32_t word5;
    GaugeHeader* gauges[2];  // null-terminated list
};
static_assert(sizeof(LinkageRecord) == 8 * 4, "linkage is 8 words");
static_assert(offsetof(LinkageRecord, init) == LinkageInitWord * 4 &&
                  offsetof(LinkageRecord, deinit) == LinkageDeinitWord * 4 &&
                  offsetof(LinkageRecord, gauges) == LinkageGaugesWord * 4,
              "Linkage's words where the host reads them");
static_assert(offsetof(GaugeHeader, name) == GaugeNameWord * 4 &&
                  offsetof(GaugeHeader, elements) == GaugeElementsWord * 4 &&
                  offsetof(GaugeHeader, routine1) == GaugeFirstRoutineWord * 4,
              "the gauge header's words where the host reads them");

extern "C" {
extern LinkageRecord Linkage;
}
