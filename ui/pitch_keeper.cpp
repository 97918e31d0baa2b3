#include "pitch_keeper.h"

#include <gst/gst.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> g_playersKeepingPitch{0};

// Elements are made on GStreamer's threads too: this only reads the
// element's factory and sets a property of a player that is not running yet.
void OnElementNew(GstTracer*, GstClockTime, GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr) {
        return;
    }
    const gchar* kind = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (std::strcmp(kind, "playbin") != 0 && std::strcmp(kind, "playbin3") != 0) {
        return;
    }
    GstElement* filter = gst_element_factory_make("scaletempo", nullptr);
    if (filter == nullptr) {
        return;
    }
    g_object_set(element, "audio-filter", filter, nullptr); // the player takes it
    ++g_playersKeepingPitch;
}

} // namespace

// A tracer that does nothing but hold the hook.
struct KarvelPitchTracer {
    GstTracer parent;
};
struct KarvelPitchTracerClass {
    GstTracerClass parent_class;
};

G_DEFINE_TYPE(KarvelPitchTracer, karvel_pitch_tracer, GST_TYPE_TRACER)

static void karvel_pitch_tracer_class_init(KarvelPitchTracerClass*) {}

static void karvel_pitch_tracer_init(KarvelPitchTracer* self)
{
    gst_tracing_register_hook(GST_TRACER(self), "element-new", G_CALLBACK(OnElementNew));
}

namespace {

bool InstallHook()
{
    // The media control starts GStreamer the same way; a second start is a
    // no-op, so whichever comes first does it.
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        return false;
    }
    GstElementFactory* scaletempo = gst_element_factory_find("scaletempo");
    if (scaletempo == nullptr) {
        return false;
    }
    gst_object_unref(scaletempo);
    // Kept for the life of the program: the hook belongs to it.
    static gpointer tracer = g_object_new(karvel_pitch_tracer_get_type(), nullptr);
    return tracer != nullptr;
}

} // namespace

namespace karvel {

bool KeepPitchAtSlowerSpeeds()
{
    static const bool installed = InstallHook();
    return installed;
}

int PlayersKeepingPitch()
{
    return g_playersKeepingPitch.load();
}

} // namespace karvel
