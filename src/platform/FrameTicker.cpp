/*
 * Ties FrameTicker to a GLib timeout on the default main context; the source id is its only state,
 * zero when stopped.
 */
#include "platform/FrameTicker.h"

#include <glib.h>

#include <utility>

FrameTicker::FrameTicker(std::function<void()> tick) : onTick(std::move(tick)) {}

FrameTicker::~FrameTicker() { Stop(); }

void FrameTicker::Start(int milliseconds)
{
    // Stopped first, so a second Start never leaves two sources calling one ticker.
    Stop();
    source = g_timeout_add(static_cast<guint>(milliseconds), reinterpret_cast<GSourceFunc>(&FrameTicker::Fire), this);
}

void FrameTicker::Stop()
{
    if (source == 0)
        return;
    g_source_remove(source);
    source = 0;
}

int FrameTicker::Fire(void* self)
{
    auto* ticker = static_cast<FrameTicker*>(self);
    const unsigned firing = ticker->source;
    ticker->onTick();
    // A tick that stopped (or restarted) its ticker has already removed this source.
    return ticker->source == firing ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}
