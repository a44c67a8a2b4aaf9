/*
 * Settles once per process whether the driver offers everything the extended drawing needs, all or
 * nothing. The first call to glExtensions() checks the extension names and then fetches the
 * functions; later calls repeat that answer, even a failure. A GL context must therefore be
 * current at the first call.
 */
#include "platform/gl_extensions.h"

#include <SDL.h>

#include <cstring>

namespace {

// strstr() also hits inside longer names, as GL_EXT_texture does in GL_EXT_texture3D, so a hit
// counts only between spaces or the ends of the string.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(all, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool starts = at == all || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

template <typename Function>
bool lookUp(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

bool load(GlExtensions& gl) {
    const char* needed[] = {"GL_ARB_framebuffer_object", "GL_ARB_depth_buffer_float",
                            "GL_ARB_texture_rectangle", "GL_ARB_fragment_program",
                            "GL_ARB_clip_control"};
    // The names are checked first because a function's address can be non-null even where the
    // driver does not support it.
    for (const char* name : needed) {
        if (!hasExtension(name)) return false;
    }
    return lookUp(gl.genFramebuffers, "glGenFramebuffers") &&
           lookUp(gl.deleteFramebuffers, "glDeleteFramebuffers") &&
           lookUp(gl.bindFramebuffer, "glBindFramebuffer") &&
           lookUp(gl.framebufferTexture2D, "glFramebufferTexture2D") &&
           lookUp(gl.checkFramebufferStatus, "glCheckFramebufferStatus") &&
           lookUp(gl.genPrograms, "glGenProgramsARB") &&
           lookUp(gl.deletePrograms, "glDeleteProgramsARB") &&
           lookUp(gl.bindProgram, "glBindProgramARB") &&
           lookUp(gl.programString, "glProgramStringARB") &&
           lookUp(gl.programLocalParameter4f, "glProgramLocalParameter4fARB") &&
           lookUp(gl.clipControl, "glClipControl");
}

}  // namespace

const GlExtensions* glExtensions() {
    // Process-wide: the functions GL gives are the same for the whole process.
    static GlExtensions gl;
    static const bool loaded = load(gl);
    return loaded ? &gl : nullptr;
}
