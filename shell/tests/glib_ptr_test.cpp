/*
 * Checks who owns what in the GLib smart pointers: adopt takes over the caller's reference, ref
 * adds one of its own, and a move or release hands one on. The first two tests watch the object
 * from outside, through its count, a weak callback or a free function. The last covers GError,
 * which has no count and is copied instead.
 */
#include "platform/gtk/glib_ptr.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace wyrmhold::shell {
namespace {

guint ref_count(gpointer object) { return G_OBJECT(object)->ref_count; }

TEST(GlibPtr, GObjectAdoptAndRefBalanceTheCount) {
  GObject* raw = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  bool finalized = false;
  // A weak reference leaves the count at 1, yet its callback runs when the last strong reference
  // goes.
  g_object_weak_ref(
      raw, [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; }, &finalized);
  {
    auto owner = GObjectPtr<GObject>::adopt(raw);
    EXPECT_EQ(ref_count(raw), 1u) << "adopt takes over the caller's reference";
    {
      auto second = GObjectPtr<GObject>::ref(raw);
      EXPECT_EQ(ref_count(raw), 2u);
      auto moved = std::move(second);
      EXPECT_FALSE(second);
      EXPECT_EQ(ref_count(raw), 2u) << "a move transfers, it does not add";
    }
    EXPECT_EQ(ref_count(raw), 1u);
    EXPECT_FALSE(finalized);
  }
  EXPECT_TRUE(finalized);
}

TEST(GlibPtr, GBytesFreedOnceAfterTheLastOwner) {
  static int frees = 0;
  // The free callback captures nothing, so the counter is static and must be zeroed for repeated
  // runs in one process.
  frees = 0;
  auto bytes = GBytesPtr::adopt(g_bytes_new_with_free_func(
      "abc", 3, [](gpointer) { ++frees; }, nullptr));
  auto shared = GBytesPtr::ref(bytes.get());
  // A stream keeps its own reference, as the asset handler relies on.
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes.get());
  bytes.reset();
  shared.reset();
  EXPECT_EQ(frees, 0) << "the stream still holds the bytes";
  g_object_unref(stream);
  EXPECT_EQ(frees, 1);
}

TEST(GlibPtr, GErrorFromAnOutParameterIsAdoptedAndRefCopies) {
  GErrorPtr error;
  g_set_error(error.out(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "missing %d", 7);
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->message, "missing 7");
  auto copy = GErrorPtr::ref(error.get());
  EXPECT_NE(copy.get(), error.get()) << "an error has no count: sharing copies it";
  EXPECT_STREQ(copy->message, "missing 7");
  // Writing into out() again releases the previous error first.
  g_set_error_literal(error.out(), G_IO_ERROR, G_IO_ERROR_FAILED, "second");
  EXPECT_STREQ(error->message, "second");
  // After release the wrapper is empty, so the test must free the error itself.
  GError* taken = copy.release();
  EXPECT_FALSE(copy);
  g_error_free(taken);
}

}  // namespace
}  // namespace wyrmhold::shell
