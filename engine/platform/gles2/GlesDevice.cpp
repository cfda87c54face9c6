/*
 * Draws sprite batches into an off-screen texture of the logical size and then stretches that
 * texture over the window. BeginFrame prepares programs and target and sets frameValid_; Draw,
 * EndFrame and ReadFrame do nothing useful unless it is set, so a frame runs BeginFrame, Draw
 * calls, EndFrame. Available compares the current context with the remembered one, and a change
 * makes Reset forget the handles and raise the generation. Texture deletions may be queued from
 * other threads, but the GL calls for them run inside BeginFrame, where a context is known to be
 * current.
 */
#include "engine/platform/gles2/GlesDevice.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/gles2/ShaderSources.h"

namespace Engine::Gles {
namespace {

// One set of attribute slots is shared by all the programs, so Draw can describe the vertex layout
// without asking which program is active.
constexpr GLuint ATTR_POSITION = 0, ATTR_UV = 1, ATTR_WORLD_Y = 2, ATTR_COLOR = 3;

// Returns the shader handle, or 0 after deleting the failed shader. The log is written only on
// failure and is cut to what fits in 1024 bytes with its terminator.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Building the device makes no GL call, so the first use may come before a context exists.
GlesDevice& GlesDevice::Get() {
    // Never destroyed: textures held by other static objects may still release handles at exit.
    static GlesDevice* device = new GlesDevice();
    return *device;
}

// Has a side effect: it may reset the device. Methods that use handles therefore call it before
// they look at any of them. The first context seen only gets remembered, so the generation stays
// at 1 until a second one replaces it.
bool GlesDevice::Available() {
    Platform* p = GetPlatform();
    if (!p || !p->HasGraphics()) return false;
    void* ctx = SDL_GL_GetCurrentContext();
    if (!ctx) return false;
    if (ctx != context_) {
        // A new context: whatever was made in the old one is gone with it.
        if (context_) Reset();
        context_ = ctx;
    }
    return true;
}

// Clears the handles without glDelete calls: the new context is already current, and the old
// numbers could name unrelated objects in it.
void GlesDevice::Reset() {
    for (Program& pr : programs_) pr = Program{};
    vbo_ = fbo_ = fboTexture_ = 0;
    targetWidth_ = targetHeight_ = 0;
    frameValid_ = false;
    programsFailed_ = false;
    // Deletes queued later for textures of the old context still carry the old number, and
    // DeletePending skips them by it.
    ++generation_;
    std::lock_guard<std::mutex> lock(deleteMutex_);
    pendingDeletes_.clear();
}

// Passing an existing handle replaces its storage in place, so the handle stays valid even when
// the size or format changes. The texture stays bound afterwards.
unsigned GlesDevice::UploadTexture(unsigned handle, int width, int height, TextureFormat format,
                                   const uint8_t* pixels) {
    if (!Available() || width <= 0 || height <= 0) return 0;
    GLuint tex = handle;
    if (!tex) {
        glGenTextures(1, &tex);
        if (!tex) return 0;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    // Any size may be uploaded: clamped edges and no mipmaps keep non-power-of-two sizes legal.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed. With the default alignment of 4, an RGB8 picture 3 pixels wide
    // would be read as 12 bytes a row instead of 9, and the rows would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    switch (format) {
        case TextureFormat::RGBA8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            break;
        case TextureFormat::RGB8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
            break;
        // ES 2.0 has no swizzle, so the single channel is widened to two bytes a pixel. A coverage
        // of 128 becomes the pair 255, 128 and is sampled as white with alpha of about 0.5. Null
        // pixels leave the whole texture opaque white.
        case TextureFormat::Alpha8: {
            // White with the coverage as alpha, so tinting works as for any other picture.
            std::vector<uint8_t> la(size_t(width) * size_t(height) * 2, 255);
            if (pixels)
                for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) la[i * 2 + 1] = pixels[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA,
                         GL_UNSIGNED_BYTE, la.data());
            break;
        }
    }
    ++uploads;
    return tex;
}

// Makes no GL call, since the calling thread may have no context. The generation is the one the
// handle was created under.
void GlesDevice::QueueDelete(unsigned handle, uint32_t generation) {
    if (!handle) return;
    std::lock_guard<std::mutex> lock(deleteMutex_);
    pendingDeletes_.emplace_back(handle, generation);
}

void GlesDevice::DeletePending() {
    std::vector<std::pair<unsigned, uint32_t>> list;
    {
        // The list is taken over in one swap, so the lock is not held during GL calls and a thread
        // that queues a delete waits only briefly.
        std::lock_guard<std::mutex> lock(deleteMutex_);
        list.swap(pendingDeletes_);
    }
    for (auto& [h, gen] : list) {
        if (gen != generation_) continue;  // made in a context that no longer exists
        GLuint t = h;
        glDeleteTextures(1, &t);
    }
}

// ES 2.0 cannot read a texture directly, so it is attached to a temporary framebuffer and read
// from there. The size must be that of the texture, as it is not checked here. When the
// framebuffer is incomplete, rgba is left as it was.
bool GlesDevice::ReadTexture(unsigned handle, int width, int height, std::vector<uint8_t>& rgba) {
    if (!Available() || !handle || width <= 0 || height <= 0) return false;
    GLint previous = 0;
    // The caller may be in the middle of a frame, so its framebuffer binding is saved and put
    // back; later draws would otherwise miss the frame target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, handle, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        rgba.resize(size_t(width) * size_t(height) * 4);
        // Four bytes a pixel are packed without row padding, which matches the size given to rgba.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fb);
    return ok;
}

bool GlesDevice::EnsurePrograms() {
    if (programs_[0].id) return true;
    if (programsFailed_) return false;
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, SPRITE_VERTEX_SHADER, log);
    if (!vs) {
        Log::Error("sprite vertex shader does not compile: " + log);
        // Remembered so that the same failing compile is not repeated and logged on each frame;
        // Reset clears it for a new context.
        programsFailed_ = true;
        return false;
    }
    // The loop index is also the ShaderKind value, and Draw picks the program by that value. The
    // enum order and the array size must stay in step with this loop.
    for (int k = 0; k < 5; ++k) {
        GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(ShaderKind(k)), log);
        if (!fs) {
            Log::Error("sprite fragment shader " + std::to_string(k) + " does not compile: " + log);
            programsFailed_ = true;
            return false;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        // Bindings take effect at link time, so they have to stand before glLinkProgram.
        glBindAttribLocation(p, ATTR_POSITION, "a_position");
        glBindAttribLocation(p, ATTR_UV, "a_uv");
        glBindAttribLocation(p, ATTR_WORLD_Y, "a_worldY");
        glBindAttribLocation(p, ATTR_COLOR, "a_color");
        glLinkProgram(p);
        // The shader is only marked for deletion while it is attached, and goes away together with
        // the program.
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[1024] = {};
            glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
            Log::Error(std::string("sprite program does not link: ") + buf);
            glDeleteProgram(p);
            programsFailed_ = true;
            return false;
        }
        Program& pr = programs_[k];
        pr.id = p;
        pr.uProj = glGetUniformLocation(p, "u_proj");
        pr.uTex = glGetUniformLocation(p, "u_tex");
        // A uniform that the kind's switches leave out gets the location -1, which Draw tests
        // before setting it.
        pr.uLightColor = glGetUniformLocation(p, "u_lightColor");
        pr.uIntensity = glGetUniformLocation(p, "u_intensity");
        pr.uAmbient = glGetUniformLocation(p, "u_ambient");
        pr.uFill = glGetUniformLocation(p, "u_fill");
        pr.uWaterHeight = glGetUniformLocation(p, "u_waterHeight");
        pr.uWaterTint = glGetUniformLocation(p, "u_waterTint");
    }
    glDeleteShader(vs);
    glGenBuffers(1, &vbo_);
    return true;
}

// Reuses the target while the size is unchanged. Another size rebuilds both texture and
// framebuffer, and the previous picture is lost.
bool GlesDevice::EnsureTarget(int width, int height) {
    if (fbo_ && targetWidth_ == width && targetHeight_ == height) return true;
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fboTexture_);
        fbo_ = fboTexture_ = 0;
    }
    glGenTextures(1, &fboTexture_);
    glBindTexture(GL_TEXTURE_2D, fboTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("the frame target cannot be made; frames are not drawn");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fboTexture_);
        fbo_ = fboTexture_ = 0;
        return false;
    }
    targetWidth_ = width;
    targetHeight_ = height;
    return true;
}

// False means the frame is skipped as a whole: frameValid_ is cleared first, so an early return
// also turns the following Draw and EndFrame calls into no-ops.
bool GlesDevice::BeginFrame(int logicalWidth, int logicalHeight, Color clear) {
    frameValid_ = false;
    if (!Available() || logicalWidth <= 0 || logicalHeight <= 0) return false;
    // Runs after Available, so the generation compared is that of the current context.
    DeletePending();
    if (!EnsurePrograms() || !EnsureTarget(logicalWidth, logicalHeight)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, logicalWidth, logicalHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The scissor also limits glClear, so a rectangle left on by an earlier draw would keep part
    // of the old picture.
    glDisable(GL_SCISSOR_TEST);
    // Alpha has its own factors: a half-transparent sprite over a target alpha of 0.5 gives 0.5 +
    // 0.5 × 0.5 = 0.75. With the colour factors it would stay at 0.5.
    glEnable(GL_BLEND);
    // Straight alpha for colour; the target's alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(ATTR_POSITION);
    glEnableVertexAttribArray(ATTR_UV);
    glEnableVertexAttribArray(ATTR_WORLD_Y);
    glEnableVertexAttribArray(ATTR_COLOR);
    frameValid_ = true;
    return true;
}

// Sets the program, uniforms, texture and scissor anew each time, so a batch does not depend on
// the one before it.
void GlesDevice::Draw(const DrawState& st, const DrawVertex* vertices, size_t count) {
    // Counted before the checks, so the number is the same headless as with graphics.
    ++drawCalls;
    if (!frameValid_ || count == 0) return;
    const Program& pr = programs_[int(st.kind)];
    glUseProgram(pr.id);
    glUniform4f(pr.uProj, st.proj[0], st.proj[1], st.proj[2], st.proj[3]);
    glUniform1i(pr.uTex, 0);
    if (pr.uLightColor >= 0)
        glUniform3f(pr.uLightColor, st.lightColor[0], st.lightColor[1], st.lightColor[2]);
    if (pr.uIntensity >= 0) glUniform1f(pr.uIntensity, st.intensity);
    if (pr.uAmbient >= 0) glUniform1f(pr.uAmbient, st.ambient);
    if (pr.uFill >= 0) glUniform3f(pr.uFill, st.fill[0], st.fill[1], st.fill[2]);
    if (pr.uWaterHeight >= 0) glUniform1f(pr.uWaterHeight, st.waterHeight);
    if (pr.uWaterTint >= 0)
        glUniform4f(pr.uWaterTint, st.waterTint[0], st.waterTint[1], st.waterTint[2], st.waterTint[3]);
    glBindTexture(GL_TEXTURE_2D, st.texture);
    // Both branches are needed, because the scissor state persists in the context and would clip
    // the next batch.
    if (st.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(st.scissorRect[0], st.scissorRect[1], st.scissorRect[2], st.scissorRect[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphaning the buffer each call keeps the driver from waiting on the previous draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(DrawVertex)), vertices, GL_STREAM_DRAW);
    // The pointers below are byte offsets into the buffer bound above, so the bind must come
    // first. The offsets follow DrawVertex by name, but the component counts and types must be
    // changed by hand when its fields change.
    const GLsizei stride = sizeof(DrawVertex);
    glVertexAttribPointer(ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
    glVertexAttribPointer(ATTR_WORLD_Y, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, worldY)));
    // Normalised bytes: 255 reaches the shader as 1.0 and 128 as about 0.5.
    glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
}

// Draws to the window's framebuffer but does not swap buffers. frameValid_ stays set, so ReadFrame
// still works until the next BeginFrame.
void GlesDevice::EndFrame(int drawableWidth, int drawableHeight) {
    if (!frameValid_) return;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // The finished picture replaces the window's content; blending it by its accumulated alpha
    // would darken or mix it.
    glDisable(GL_BLEND);
    // The frame target covers the window: clip space -1..1 from target coordinates 0..1.
    const DrawVertex quad[6] = {
        {0, 0, 0, 0, 0, 255, 255, 255, 255}, {1, 0, 1, 0, 0, 255, 255, 255, 255},
        {1, 1, 1, 1, 0, 255, 255, 255, 255}, {0, 0, 0, 0, 0, 255, 255, 255, 255},
        {1, 1, 1, 1, 0, 255, 255, 255, 255}, {0, 1, 0, 1, 0, 255, 255, 255, 255},
    };
    // The default kind applies no light, fill or water, so the copy keeps the colours of the
    // target.
    DrawState st;
    st.texture = fboTexture_;
    st.proj[0] = 2;
    st.proj[1] = 2;
    st.proj[2] = -1;
    st.proj[3] = -1;
    int calls = drawCalls;
    Draw(st, quad, 6);
    drawCalls = calls;  // the copy to the window is not a drawing of the scene
    glEnable(GL_BLEND);
}

void GlesDevice::Finish() {
    if (Available()) glFinish();
}

// Reads the frame target rather than the window, so the result does not depend on the drawable
// size. The outputs are touched only when a valid frame exists.
bool GlesDevice::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!Available() || !fbo_ || !frameValid_) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    width = targetWidth_;
    height = targetHeight_;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    size_t row = size_t(width) * 4;
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first. With a height of 3, output row 0 takes source row 2, row 1
    // stays and row 2 takes row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
    return true;
}

}  // namespace Engine::Gles
