#pragma once

// Everything of the asynchronous platform layer in one include.
#include "engine/async/BindTo.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Coroutine.h"
#include "engine/async/Delay.h"
#include "engine/async/FrameAwaiters.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/ResourceRequest.h"
#include "engine/async/StepSequence.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/ThreadPool.h"
#include "engine/async/ThreadSwitch.h"
#include "engine/async/WhenAll.h"
#include "engine/async/WhenAny.h"
