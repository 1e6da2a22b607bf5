/*
 * Static storage starts the record zeroed: no hook, no registration, no calls.
 */
#include "module/sync/lifecycle_record.h"

LifecycleRecord Lifecycle;
