// The OpenGL functions beyond 1.1 the drawing uses where the driver has them:
// framebuffer objects, depth textures of any size, and assembly fragment
// programs that write depth.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

struct GlExtensions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENPROGRAMSARBPROC genPrograms;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms;
    PFNGLBINDPROGRAMARBPROC bindProgram;
    PFNGLPROGRAMSTRINGARBPROC programString;
    PFNGLPROGRAMLOCALPARAMETER4FARBPROC programLocalParameter4f;
    PFNGLCLIPCONTROLPROC clipControl;
};

// Looked up once, through SDL, in the current context: SDL may stand its own
// framebuffer in for framebuffer 0 (sdl12-compat's scaling does), and only
// the functions it hands out know that. Null when the driver lacks any of
// them.
const GlExtensions* glExtensions();
