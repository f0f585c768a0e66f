/*
 * Draws instanced mesh batches through one OpenGL ES program, keeping GPU copies of meshes and
 * textures that are keyed by id and refreshed when their version changes. Create needs a current
 * context and a filled gl function table. BeginFrame binds the program, after which SetView and
 * SetLighting write uniforms that hold until set again. Draw uploads what is stale, applies the
 * material state and streams the model matrices. The frame counter advanced by BeginFrame stamps
 * each use and decides when an idle copy is deleted.
 */
#include "kiln/render/GlRenderBackend.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kiln/core/Log.h"
#include "kiln/render/GlFunctions.h"
#include "kiln/render/Material.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Texture.h"

namespace kiln {
namespace {

// One program serves every built-in shader; uniforms pick lit or unlit and how the texture
// is read.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProjection;
uniform vec4 u_texST;
uniform vec4 u_maskST;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_maskUv;
out vec4 v_color;
void main() {
    gl_Position = u_viewProjection * (a_model * vec4(a_position, 1.0));
    // The cofactor matrix is the inverse transpose times the determinant: right for
    // non-uniform scales once normalised, and far cheaper than inverse() per vertex.
    mat3 m = mat3(a_model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    v_normal = cofactor * a_normal * sign(dot(m[0], cross(m[1], m[2])));
    v_uv = a_uv * u_texST.xy + u_texST.zw;
    v_maskUv = a_uv * u_maskST.xy + u_maskST.zw;
    v_color = a_color;
}
)";

// The cutoff test runs before the dissolve mask, on the alpha after tint, texture and vertex
// colour are multiplied. With offset 0.5 and edge width 0.1, a mask value of 0.6 is discarded,
// 0.45 takes the edge colour and 0.3 is left alone; a width of 0 turns the edge off through the
// second step(). Emission is added after lighting, so unlit materials glow too.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_maskUv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform int u_masked;
uniform float u_maskOffset;
uniform vec4 u_maskEdge;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_cutoff;
uniform int u_lit;
uniform int u_textureIsCoverage;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    if (u_textureIsCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    if (u_textureIsCoverage == 2) {
        // A distance field: the outline at 0.5, smoothed over about one screen pixel.
        float w = max(fwidth(t.r) * 0.75, 1.0 / 255.0);
        t = vec4(1.0, 1.0, 1.0, smoothstep(0.5 - w, 0.5 + w, t.r));
    }
    vec4 c = u_color * t * v_color;
    if (c.a < u_cutoff) discard;
    float edge = 0.0;
    if (u_masked == 1) {
        float m = texture(u_mask, v_maskUv).r;
        if (m >= u_maskOffset) discard;
        edge = step(u_maskOffset - u_maskEdge.a, m) * step(0.0001, u_maskEdge.a);
    }
    vec3 rgb = c.rgb;
    if (u_lit == 1) {
        float diffuse = max(dot(normalize(v_normal), -u_lightDirection), 0.0);
        rgb = c.rgb * (u_ambient + u_lightColor * diffuse);
    }
    o_color = vec4(mix(rgb + u_emission, u_maskEdge.rgb, edge), c.a);
}
)";

// The attribute offsets and the values array in the mesh Upload both follow this layout and must
// change with it.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// Only every 60th frame sweeps, so eviction can come later than this. A copy last used in frame 10
// survives frame 300 (gap 290) and goes at frame 360 (gap 350).
constexpr uint64_t kEvictAfterFrames = 300;

// Returns 0 on failure with the shader already deleted, so the caller has nothing to release;
// `error` may be null.
GLuint Compile(GLenum type, const char* source, std::string* error) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &source, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

}  // namespace

// Has no destructor that frees GL objects: EvictUnused and the backend's destructor delete them by
// name, so erasing a map entry any other way leaks its objects.
struct GlRenderBackend::State {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        // The mesh version last uploaded. It means something only once vao is nonzero, which is
        // why Upload tests both.
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };

    GLuint program = 0;
    GLuint instanceBuffer = 0;
    // Size in bytes, not in matrices.
    size_t instanceCapacity = 0;
    // -1 is GL's own answer for a uniform it cannot find, and setting location -1 is silently
    // ignored.
    GLint uViewProjection = -1, uTexST = -1, uTexture = -1, uColor = -1, uEmission = -1,
          uCutoff = -1, uLit = -1, uCoverage = -1, uLightDirection = -1, uLightColor = -1,
          uAmbient = -1, uMask = -1, uMasked = -1, uMaskST = -1, uMaskOffset = -1, uMaskEdge = -1;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    // Unknown shader names already warned about.
    std::unordered_set<std::string> reportedShaders;
    // Interleaved vertices on their way to the GPU, kept as a member so that its capacity is
    // reused between uploads.
    std::vector<float> scratch;
    uint64_t frame = 0;
    int width = 0, height = 0;
    Matrix4 viewProjection{1.0f};

    // Returns the GPU copy, rebuilding all its vertices and indices if the version differs. The
    // vertex array object is set up once, on first sight of the id; later versions only replace
    // the buffer contents.
    GpuMesh& Upload(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.id()];
        // Stamped before the early return, so an unchanged mesh that is still being drawn does not
        // age towards eviction.
        g.lastUsed = frame;
        if (g.vao && g.version == mesh.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = kFloatsPerVertex * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(8 * sizeof(float)));
            // glVertexAttribPointer records the buffer bound at the time of the call, so the
            // instance buffer has to be bound before the matrix attributes are described. Draw
            // later replaces that buffer's storage but keeps its name, which leaves these recorded
            // pointers valid.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // A mat4 attribute occupies four consecutive locations, here 4 to 7, one column each;
            // column 2 starts at byte 32. The divisor of 1 advances them per instance instead of
            // per vertex.
            for (int c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(4 + c);
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                                      reinterpret_cast<void*>(c * sizeof(Vector4)));
                glVertexAttribDivisor(4 + c, 1);
            }
            // The element buffer binding belongs to the vertex array object, so binding the vao
            // later brings the index buffer back with it.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        }
        const size_t n = mesh.vertices.size();
        scratch.resize(n * kFloatsPerVertex);
        for (size_t i = 0; i < n; ++i) {
            float* v = &scratch[i * kFloatsPerVertex];
            const Vector3& p = mesh.vertices[i];
            // Attribute arrays may be shorter than the positions; the missing tail gets defaults.
            // White leaves the material colour unchanged, since the shader multiplies the two.
            const Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 0, -1);
            const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0, 0);
            const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            const float values[kFloatsPerVertex] = {p.x,  p.y,  p.z, nrm.x, nrm.y, nrm.z,
                                                    uv.x, uv.y, c.r, c.g,   c.b,   c.a};
            std::memcpy(v, values, sizeof values);
        }
        // A mesh that already had its vao skipped the setup above, so bind it here; the index
        // upload below goes to whichever element buffer the bound vao holds.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                     scratch.data(), GL_DYNAMIC_DRAW);
        // Indices past the vertex array would read outside the buffer: drop such triangles.
        std::vector<uint32_t> indices;
        indices.reserve(mesh.triangles.size());
        // Writing t + 2 < size avoids the unsigned wrap that size - 2 would give on an empty list.
        // Leftover indices are ignored: 7 indices yield two triangles.
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            if (mesh.triangles[t] >= n || mesh.triangles[t + 1] >= n || mesh.triangles[t + 2] >= n)
                continue;
            indices.insert(indices.end(),
                           {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_DYNAMIC_DRAW);
        // Counts only the indices kept, and may be 0, in which case Draw leaves early.
        g.indexCount = static_cast<GLsizei>(indices.size());
        g.version = mesh.version();
        return g;
    }

    // A fresh copy returns without binding anything, so the caller binds the returned name itself.
    // A stale one is bound to the active texture unit while it uploads, so the caller must select
    // the right unit first.
    GLuint Upload(const Texture& tex) {
        GpuTexture& g = textures[tex.id()];
        g.lastUsed = frame;
        if (g.id && g.version == tex.version()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Rows are tightly packed. Under GL's default alignment of 4, a one-channel texture 5
        // pixels wide would be read as if each row took 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool single = tex.channels() == 1;
        glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, tex.width(), tex.height(), 0,
                     single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, tex.pixels().data());
        // Only level 0 is uploaded, so the minifying filter must be one that needs no mipmaps;
        // GL's default does, and would leave the texture incomplete.
        const GLint filter = tex.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        const GLint wrap = tex.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = tex.version();
        return g.id;
    }

    // lastUsed is never ahead of frame, so the unsigned subtraction cannot wrap. erase() returns
    // the next iterator, hence the step forward only when an entry is kept.
    void EvictUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Makes no GL calls, so a backend abandoned halfway through Create can be destroyed: its maps are
// empty and its names are 0.
GlRenderBackend::GlRenderBackend() : s_(std::make_unique<State>()) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string* error) {
    std::unique_ptr<GlRenderBackend> be(new GlRenderBackend());
    State& s = *be->s_;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return nullptr;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    s.program = glCreateProgram();
    glAttachShader(s.program, vs);
    glAttachShader(s.program, fs);
    glLinkProgram(s.program);
    // Deleting an attached shader only marks it; GL frees it once the program goes. Doing it
    // before the link check covers both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(s.program, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(s.program);
        // Zeroed so that the destructor, which runs on this return, does not delete the program a
        // second time.
        s.program = 0;
        return nullptr;
    }
    auto loc = [&](const char* n) { return glGetUniformLocation(s.program, n); };
    s.uViewProjection = loc("u_viewProjection");
    s.uTexST = loc("u_texST");
    s.uTexture = loc("u_texture");
    s.uColor = loc("u_color");
    s.uEmission = loc("u_emission");
    s.uCutoff = loc("u_cutoff");
    s.uLit = loc("u_lit");
    s.uCoverage = loc("u_textureIsCoverage");
    s.uLightDirection = loc("u_lightDirection");
    s.uLightColor = loc("u_lightColor");
    s.uAmbient = loc("u_ambient");
    s.uMask = loc("u_mask");
    s.uMasked = loc("u_masked");
    s.uMaskST = loc("u_maskST");
    s.uMaskOffset = loc("u_maskOffset");
    s.uMaskEdge = loc("u_maskEdge");
    glGenBuffers(1, &s.instanceBuffer);
    // glUniform calls act on the program in use, so this comes before them. The sampler units are
    // set once here and must match the units Draw activates: 0 for the main texture, 1 for the
    // mask.
    glUseProgram(s.program);
    glUniform1i(s.uTexture, 0);
    glUniform1i(s.uMask, 1);
    glFrontFace(GL_CW);  // kiln's triangles are clockwise seen from the front
    return be;
}

// Needs the context still current, because it deletes GL objects by name.
GlRenderBackend::~GlRenderBackend() {
    State& s = *s_;
    for (auto& [id, g] : s.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, g] : s.textures)
        glDeleteTextures(1, &g.id);
    if (s.instanceBuffer) glDeleteBuffers(1, &s.instanceBuffer);
    if (s.program) glDeleteProgram(s.program);
}

std::string GlRenderBackend::ContextDescription() {
    auto str = [](GLenum e) {
        const GLubyte* v = glGetString(e);
        // glGetString can return null, for instance without a current context, and a std::string
        // cannot be built from that.
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

// The size is kept for ReadPixels. The write masks and scissor test are reset because Draw and
// SetViewport leave them changed from one frame to the next.
void GlRenderBackend::BeginFrame(int width, int height) {
    State& s = *s_;
    ++s.frame;
    s.width = width;
    s.height = height;
    glUseProgram(s.program);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // Runs before the frame's draws, so no reference obtained from Upload is held while entries
    // are erased.
    if (s.frame % 60 == 0) s.EvictUnused();
}

void GlRenderBackend::SetViewport(const Rect& r) {
    // The casts cut towards zero: an x of 99.9 becomes pixel 99.
    const GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    const GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    glViewport(x, y, w, h);
    // Clears obey the scissor box, so a camera clears only its own viewport.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
}

// A null colour leaves the colour buffer as it is, which lets a camera draw over earlier ones.
void GlRenderBackend::Clear(const Color* color, bool depth) {
    GLbitfield mask = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask, and a transparent batch leaves it off; without this the
        // depth clear would do nothing.
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) glClear(mask);
}

void GlRenderBackend::SetView(const ViewState& view) {
    // The view is applied first, then the projection. glm stores columns contiguously, as GL
    // expects, so the upload needs no transpose.
    s_->viewProjection = view.projection * view.view;
    glUniformMatrix4fv(s_->uViewProjection, 1, GL_FALSE, &s_->viewProjection[0][0]);
}

// The direction is the way the light travels, as the shader negates it before the dot product. It
// is not normalised there, so its length scales the diffuse term.
void GlRenderBackend::SetLighting(const LightingState& l) {
    glUniform3f(s_->uLightDirection, l.direction.x, l.direction.y, l.direction.z);
    glUniform3f(s_->uLightColor, l.color.r, l.color.g, l.color.b);
    glUniform3f(s_->uAmbient, l.ambient.r, l.ambient.g, l.ambient.b);
}

// The batch's mesh and material must not be null, and models must point to count matrices in a
// row. All material state is set anew on each call, so no batch depends on the one before.
void GlRenderBackend::Draw(const DrawBatch& batch) {
    State& s = *s_;
    const Material& m = *batch.material;
    State::GpuMesh& mesh = s.Upload(*batch.mesh);
    if (mesh.indexCount == 0) return;

    // Material state.
    bool lit = true;
    if (m.shader == "Unlit" || m.shader == "Text") {
        lit = false;
    } else if (m.shader != "Standard" && s.reportedShaders.insert(m.shader).second) {
        // insert().second is true only the first time a name is added, so each unknown shader is
        // reported once per backend instead of on every draw.
        Log::Warning("material '", m.name, "': unknown shader '", m.shader, "', drawn as Standard");
    }
    // Holding the shared_ptr keeps the texture alive while `t` refers to it. Without a texture,
    // the white one stands in and the tint shows unchanged.
    const std::shared_ptr<Texture> tex = m.mainTexture();
    const Texture& t = tex ? *tex : *Texture::White();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.Upload(t));
    const Vector2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
    glUniform4f(s.uTexST, scale.x, scale.y, offset.x, offset.y);
    const Color c = m.color();
    glUniform4f(s.uColor, c.r, c.g, c.b, c.a);
    // _HologramColor glows like the emission (the heat of metal being melted).
    const Color e = m.GetColor("_EmissionColor"), h = m.GetColor("_HologramColor");
    glUniform3f(s.uEmission, e.r + h.r, e.g + h.g, e.b + h.b);
    glUniform1f(s.uCutoff, m.GetFloat("_Cutoff"));
    glUniform1i(s.uLit, lit ? 1 : 0);
    // One-channel textures carry only opacity: 2 reads them as a distance field, 1 as plain
    // coverage, and 0 takes the texel's colour as it is.
    glUniform1i(s.uCoverage, t.channels() == 1 ? (t.distanceField ? 2 : 1) : 0);
    // Dissolve mask: fragments whose mask value reaches _MaskOffset are dropped.
    const std::shared_ptr<Texture> mask = m.GetTexture("_MaskTex");
    // With 0 the shader skips the mask branch, so mask uniforms left from an earlier batch have no
    // effect.
    glUniform1i(s.uMasked, mask ? 1 : 0);
    if (mask) {
        // Selected before Upload, which may bind the mask to the active unit; with unit 0 still
        // active it would displace the main texture.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.Upload(*mask));
        glActiveTexture(GL_TEXTURE0);
        const Vector2 ms = m.GetTextureScale("_MaskTex"), mo = m.GetTextureOffset("_MaskTex");
        glUniform4f(s.uMaskST, ms.x, ms.y, mo.x, mo.y);
        glUniform1f(s.uMaskOffset, m.GetFloat("_MaskOffset"));
        const Color edge = m.GetColor("_MaskEdgeColor");
        glUniform4f(s.uMaskEdge, edge.r, edge.g, edge.b, m.GetFloat("_MaskEdgeWidth"));
    }

    if (m.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Blended materials do not write depth even if depthWrite is set, so surfaces behind them can
    // still be drawn afterwards. With the depth test disabled above, GL writes no depth whatever
    // this mask says.
    glDepthMask(m.depthWrite && m.blend == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
    if (m.cull == CullMode::Back) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    switch (m.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5
            // + 0.5 * 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds colour weighted by source alpha and leaves the destination's alpha untouched.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }

    // Instances: stream the model matrices.
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    const size_t bytes = batch.count * sizeof(Matrix4);
    if (bytes > s.instanceCapacity) {
        // Doubling leaves room to grow: 100 matrices of 64 bytes need 6400, so 12800 are reserved
        // and batches of up to 200 fit without another increase.
        s.instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.models);
    glBindVertexArray(mesh.vao);
    // The null pointer is a byte offset of 0 into the index buffer held by the bound vao.
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    // Unbound so that a later element buffer binding cannot alter this mesh's vao.
    glBindVertexArray(0);
}

// Reads the size last given to BeginFrame and returns false before any frame has begun. If GL
// reports an error, `out` has already been resized and holds zeros.
bool GlRenderBackend::ReadPixels(Picture& out) {
    State& s = *s_;
    if (s.width <= 0 || s.height <= 0) return false;
    out.width = s.width;
    out.height = s.height;
    out.rgba.assign(static_cast<size_t>(s.width) * s.height * 4, 0);
    std::vector<uint8_t> bottomUp(out.rgba.size());
    // Clears errors left by earlier calls, so that the check after glReadPixels reports only what
    // happened here.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    const size_t row = static_cast<size_t>(s.width) * 4;
    // GL returns the bottom row first and the picture wants the top first: with a height of 3,
    // output row 0 comes from row 2.
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&out.rgba[y * row], &bottomUp[(s.height - 1 - y) * row], row);
    // The picture is what the screen shows: opaque, whatever blending left in alpha.
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

// Presents nothing; it only drops the vertex array binding.
void GlRenderBackend::EndFrame() {
    glBindVertexArray(0);
}

// Blocks until GL has completed all commands issued so far.
void GlRenderBackend::Finish() {
    glFinish();
}

}  // namespace kiln
