/*
 * Checks the loader that takes a blank-separated list of extension names, compares it with its own
 * table and the driver's offer, and fills in the entry points. The fixture supplies the current
 * OpenGL context that the lookups work in. The loader keeps its extension texts from one request
 * to the next, so the fixture releases them on both sides of a test, and a test that changes the
 * driver's offer has to release them itself.
 */
#include "graphics/gl/extensions.h"

#include "graphics/gl/surface_gl.h"
#include "graphics/window.h"
#include "tests/support/support.h"

// A current OpenGL context on a hidden window, as the engine's probe makes it.
class ExtensionLoader : public ::testing::Test {
protected:
    void SetUp() override {
        Window = OpenMainWindow("test", 320, 240, false);
        // The steps build on each other: an OpenGL window, then its pixel format, then the
        // context. A failed ASSERT here keeps the test body from running, while TearDown still
        // runs.
        ASSERT_TRUE(MakeWindowOpenGL(Window));
        const TPixelFormatDescriptor Wanted{PIXEL_FORMAT_DESCRIPTOR_SIZE, 1, ENGINE_PIXEL_FORMAT_FLAGS, PFD_TYPE_RGBA,
                                            32};
        ASSERT_TRUE(SetPixelFormat(GetDC(Window), ChoosePixelFormat(GetDC(Window), Wanted), Wanted));
        Context = wglCreateContext(GetDC(Window));
        ASSERT_NE(Context, nullptr);
        ReleaseExtensions();
    }
    void TearDown() override {
        // The switch is global, so it is put back here even when a test stopped early.
        GLWithoutFramebufferObjectsForTests = false;
        ReleaseExtensions();
        // The context is released from the thread before it is destroyed, and the window goes last
        // because GetDC needs it.
        wglMakeCurrent(GetDC(Window), nullptr);
        Context.reset();
        CloseMainWindow();
    }

    TWindowHandle Window = nullptr;
    std::unique_ptr<TGLContext> Context;
};

TEST_F(ExtensionLoader, RequestsSucceedOnlyForOfferedKnownNamesAndNameEveryFailure) {
    // Unsupported lists the refused names in the order of the request, each followed by one blank.
    // In the last row WGL_ARB_pbuffer is accepted between two refused names, so only those two
    // remain, yet the whole request yields 0.
    struct {
        const char* Request;
        int Expected;
        const char* Unsupported;
    } Cases[] = {
        {" \t\n", 1, ""},
        {nullptr, 1, ""},
        {PIXEL_BUFFER_EXTENSIONS, 1, ""},
        {"GL_VERSION_1_2\tGL_VERSION_1_5", 1, ""},
        {"GL_ARB_multitexture GL_ARB_multitexture", 1, ""},
        {"GL_ARB_texture_non_power_of_two", 1, ""},                      // known, without entry points
        {"ARB_pbuffer", 0, "ARB_pbuffer "},                              // the tail of an offered name: not a table row
        {"GL_ARB_framebuffer_object", 0, "GL_ARB_framebuffer_object "},  // offered, but not known
        {" GL_NO_such WGL_ARB_pbuffer  GL_other\n", 0, "GL_NO_such GL_other "},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Request != nullptr ? Case.Request : "null");
        // The old text makes sure that a successful request really empties the list and doesn't
        // just leave it alone.
        UnsupportedExtensions = "left over";
        EXPECT_EQ(LoadExtensions(Case.Request), Case.Expected);
        if (Case.Request != nullptr) {
            EXPECT_EQ(UnsupportedExtensions, Case.Unsupported);
        }
    }
}

TEST_F(ExtensionLoader, ResolvesEntryPointsInOrderAndTheEnginesOwnVariables) {
    ASSERT_EQ(LoadExtensions(PIXEL_BUFFER_EXTENSIONS), 1);
    ASSERT_EQ(LoadExtension("GL_VERSION_1_2"), 1);
    EXPECT_NE(GetExtensionFunction("glTexImage3D"), nullptr);
    EXPECT_NE(GetExtensionFunction("glResetMinmax"), nullptr);
    // Loading also sets the engine's own function variables, which must hold the same address as a
    // direct lookup.
    EXPECT_EQ(wglCreatePbufferARB, reinterpret_cast<TWglCreatePbufferARB>(wglGetProcAddress("wglCreatePbufferARB")));
    EXPECT_NE(wglChoosePixelFormatARB, nullptr);
    EXPECT_EQ(GetExtensionFunctionCount("WGL_ARB_pbuffer"), 5);
    EXPECT_EQ(GetExtensionFunctionCount("WGL_ARB_pixel_format"), 3);
    // One letter too many gives -1, the answer for a name without a row, so a matching beginning
    // is not enough.
    EXPECT_EQ(GetExtensionFunctionCount("WGL_ARB_pbuffers"), -1);
    EXPECT_EQ(LoadExtension("wgl_arb_pbuffer"), 0);  // rows compare exactly
    EXPECT_EQ(LoadExtension(nullptr), 0);
}

TEST_F(ExtensionLoader, ADriverWithoutFramebufferObjectsOffersNeitherPixelBufferExtension) {
    // This works because SetUp has released the texts: the first request after it is the one that
    // reads the driver's offer.
    GLWithoutFramebufferObjectsForTests = true;
    EXPECT_EQ(LoadExtensions(PIXEL_BUFFER_EXTENSIONS), 0);
    EXPECT_EQ(UnsupportedExtensions, "WGL_ARB_pbuffer WGL_ARB_pixel_format ");

    // The texts are built once per lifetime: only a release lets the next request see the driver anew.
    GLWithoutFramebufferObjectsForTests = false;
    EXPECT_EQ(LoadExtensions(PIXEL_BUFFER_EXTENSIONS), 0);
    ReleaseExtensions();
    // After a release there is no text until the next load builds one.
    EXPECT_EQ(GetSystemExtensions(), nullptr);
    EXPECT_EQ(LoadExtensions(PIXEL_BUFFER_EXTENSIONS), 1);
    EXPECT_THAT(GetSystemExtensions(), ::testing::EndsWith(" WGL_ARB_extensions_string WGL_ARB_pbuffer "
                                                           "WGL_ARB_pixel_format "));
}
