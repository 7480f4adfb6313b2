/*
 * Builds the GLSL source text of every render program by joining shared string pieces, and
 * RenderPrograms hands all of them to the caller as name, vertex, geometry and fragment sources.
 * Surface programs join the per-instance inputs, the VSout block and the material access; light
 * programs join the G-buffer reader (DeferredPieces) with the shading functions; full-screen
 * filters put FrameTexHead ahead of a small body. Order inside each join matters, since GLSL needs
 * a function or uniform declared before it is used. Every program that reads materials starts with
 * MaterialAccess, and the bindless flag switches that piece alone.
 */
#include "Vantor/Graphics/RenderShaders.h"

#include "Vantor/Graphics/Material.h"

namespace gv::Shaders
{
    namespace
    {
        // ------------------------------------------------------------ pieces

        // Normalising a zero vector gives the fallback instead of NaN.
        const char* const SafeNormalize = R"(
vec3 SafeNormalize(vec3 v, vec3 fallback)
{
    float len = length(v);
    return len > 1e-12 ? v / len : fallback;
}
)";

        // Each texture address is a 64-bit array handle plus a layer number: Texture() turns the
        // handle into a sampler2DArray and samples layer Page at the given uv. The #extension
        // lines must come before any declaration, so this text has to open the program, which is
        // why MaterialAccess is put first wherever it is used.
        const char* const BindlessAccess = R"(#extension GL_ARB_shader_storage_buffer_object : require
#extension GL_ARB_shader_draw_parameters : require
#extension GL_ARB_bindless_texture : require
#extension GL_NV_gpu_shader5 : enable
struct Tex2DAddress
{
    uint64_t Container;
    float Page;
};
vec4 Texture(Tex2DAddress address, vec2 uv)
{
    return texture(sampler2DArray(address.Container), vec3(uv, address.Page));
}
)";

        // Every full-screen program: the corners come from the vertex index
        // (vertices 0 to 3 of the unit quad), at depth 1.
        const char* const FullscreenVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
out vec2 TexCoord;
const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main()
{
    TexCoord = texCoord;
    gl_Position = vec4(corners[gl_VertexID % 4], 1.0, 1.0);
}
)";

        // Per-instance quad data of the sprite and overlay meshes.
        const char* const InstanceInputs = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;
layout(location = 5) in mat4 modelTransform;
layout(location = 9) in mat3 normalMatrix;
layout(location = 12) in vec4 texMinMax;
layout(location = 13) in vec3 renderColor;
layout(location = 14) in int materialIndex;
layout(location = 15) in float transparency;
vec2 MapTexCoord()
{
    return texCoord * (texMinMax.zw - texMinMax.xy) + texMinMax.xy;
}
)";

        // Carries no storage qualifier and no instance name, so the same text serves as "out VSout
        // {...} vs_out;" in SurfaceVertex and "in VSout {...} fs_in;" in SurfaceFragmentHead; the
        // stages match by block name. The integer member has to be flat in GLSL, and the flat
        // transparency keeps one value per instance.
        const char* const SurfaceBlock = R"(VSout
{
    vec3 Position;
    vec2 TexCoord;
    vec3 Normal;
    vec3 RenderColor;
    mat3 TBN;
    flat int materialIndex;
    flat float transparency;
})";

        // The G-buffer, transparent and overlay vertex stage; the overlay
        // flattens the mesh onto z = 0.
        std::string SurfaceVertex(bool flatten)
        {
            // World position is the model transform alone, and the view-projection is applied only
            // for gl_Position, so the fragment stages get world-space positions. With flatten, the
            // text becomes "vec4(position.xy, 0.0, 1.0)". MapTexCoord maps the quad's 0–1
            // coordinates into the rectangle texMinMax: with (0.25, 0, 0.5, 0.5), texCoord (1, 1)
            // becomes (1·0.25 + 0.25, 1·0.5 + 0) = (0.5, 0.5).
            return std::string(InstanceInputs) + SafeNormalize + "uniform mat4 viewProjMatrix;\nout " + SurfaceBlock +
                   " vs_out;\n" + R"(
void main()
{
    vec4 modelPos = modelTransform * vec4(position.xy, )" +
                   (flatten ? "0.0" : "position.z") + R"(, 1.0);
    vec3 T = SafeNormalize(normalMatrix * tangent, vec3(1.0, 0.0, 0.0));
    vec3 B = SafeNormalize(normalMatrix * bitangent, vec3(0.0, 1.0, 0.0));
    vec3 N = SafeNormalize(normalMatrix * normal, vec3(0.0, 0.0, 1.0));
    vs_out.Position = modelPos.xyz;
    vs_out.TexCoord = MapTexCoord();
    vs_out.Normal = N;
    vs_out.RenderColor = renderColor;
    vs_out.TBN = mat3(T, B, N);
    vs_out.materialIndex = materialIndex;
    vs_out.transparency = transparency;
    gl_Position = viewProjMatrix * modelPos;
}
)";
        }

        // Shared opening of the three surface fragment programs; the bodies index materials[] and
        // call Texture(), both of which come from the material access text put first here.
        std::string SurfaceFragmentHead(bool bindless)
        {
            return MaterialAccess(bindless) + SafeNormalize + "uniform float gamma;\nin " + SurfaceBlock +
                   " fs_in;\n";
        }

        // Alpha-tests at 0.9, so only nearly solid texels reach the G-buffer, matching the shadow
        // programs' threshold. max(..., 0) keeps pow away from negative bases. The normal is
        // packed as 0.5·n + 0.5 with roughness in alpha: (0, 0, 1) becomes (0.5, 0.5, 1.0). The
        // light pass subtracts 0.5 and normalises, which restores the direction without undoing
        // the factor of two. A flat normal-map texel (0.5, 0.5, 1) decodes to (0, 0, 1) and leaves
        // the vertex normal.
        std::string GBufferFragment(bool bindless)
        {
            return SurfaceFragmentHead(bindless) + R"(
layout(location = 0) out vec4 OutAlbedo;
layout(location = 1) out vec4 OutNormal;
layout(location = 2) out vec4 OutMaterial;
void main()
{
    Material material = materials[fs_in.materialIndex];
    vec4 texel = Texture(material.albedoMap, fs_in.TexCoord);
    if (texel.a < 0.9)
        discard;
    vec3 albedo = pow(max(fs_in.RenderColor * texel.rgb, vec3(0.0)), vec3(gamma));
    vec3 mapped = SafeNormalize(2.0 * Texture(material.normalMap, fs_in.TexCoord).xyz - 1.0, vec3(0.0, 0.0, 1.0));
    vec3 normal = fs_in.TBN * mapped;
    vec3 emissive = material.emissive * Texture(material.emissiveMap, fs_in.TexCoord).rgb;
    OutAlbedo = vec4(albedo, 1.0);
    OutNormal = vec4(0.5 * normal + 0.5, material.roughness);
    OutMaterial = vec4(emissive, material.metalness);
}
)";
        }

        // Alpha 0 in the second and third outputs leaves the G-buffer's
        // normal and material as they are under the pass's alpha blending.
        std::string TransparentFragment(bool bindless)
        {
            // There is no alpha test here; coverage comes entirely from the product of the three
            // transparencies, for example material 0.5 × instance 0.8 × texel alpha 1.0 = 0.4.
            return SurfaceFragmentHead(bindless) + R"(
layout(location = 0) out vec4 OutColor;
layout(location = 1) out vec4 OutNormal;
layout(location = 2) out vec4 OutMaterial;
void main()
{
    Material material = materials[fs_in.materialIndex];
    vec4 texel = Texture(material.albedoMap, fs_in.TexCoord);
    vec3 albedo = pow(max(fs_in.RenderColor * texel.rgb, vec3(0.0)), vec3(gamma));
    OutColor = vec4(albedo, material.transparency * fs_in.transparency * texel.a);
    OutNormal = vec4(0.0);
    OutMaterial = vec4(0.0);
}
)";
        }

        // Discards only below alpha 0.1, and the colour is neither raised to gamma nor given the
        // texel's alpha: the result is written opaque, straight from render colour times texel.
        std::string OverlayFragment(bool bindless)
        {
            return SurfaceFragmentHead(bindless) + R"(
layout(location = 0) out vec4 FragColor;
void main()
{
    Material material = materials[fs_in.materialIndex];
    vec4 texel = Texture(material.albedoMap, fs_in.TexCoord);
    if (texel.a < 0.1)
        discard;
    FragColor = vec4(fs_in.RenderColor * texel.rgb, 1.0);
}
)";
        }

        // Takes plain per-vertex positions with no instance attributes, so one program draws both
        // world text (with the view's matrix) and screen text. The fragment reads glyph coverage
        // from the red channel and discards below 0.1.
        const char* const TextVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 viewProjMatrix;
out vec2 TexCoord;
void main()
{
    TexCoord = texCoord;
    gl_Position = viewProjMatrix * vec4(position, 1.0);
}
)";

        // World text is lit as a surface facing the camera's +z; in the
        // screen pass only the first output has a target.
        const char* const TextFragment = R"(
layout(binding = 0) uniform sampler2D tex;
in vec2 TexCoord;
layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 OutNormal;
layout(location = 2) out vec4 OutMaterial;
void main()
{
    vec4 glyph = vec4(1.0, 1.0, 1.0, texture(tex, TexCoord).r);
    if (glyph.a < 0.1)
        discard;
    FragColor = vec4(1.0, 1.0, 1.0, 1.0) * glyph;
    OutNormal = vec4(0.5, 0.5, 1.0, 0.5);
    OutMaterial = vec4(0.0);
}
)";

        // Colour travels per vertex, so one line draw can mix colours without any instance data.
        const char* const LineVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProjMatrix;
out vec4 fragmentColor;
void main()
{
    fragmentColor = color;
    gl_Position = viewProjMatrix * vec4(position, 1.0);
}
)";

        // Writes only location 0, passing the vertex colour through, alpha included.
        const char* const LineFragment = R"(
in vec4 fragmentColor;
layout(location = 0) out vec4 color;
void main()
{
    color = fragmentColor;
}
)";

        // ------------------------------------------------------ shadow pass

        const char* const ShadowInputs = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 5) in mat4 modelTransform;
layout(location = 12) in vec4 texMinMax;
layout(location = 14) in int materialIndex;
)";

        // Joined after ShadowInputs, whose locations match the instance layout: the mat4 at 5
        // fills locations 5–8 and the normal matrix's 9–11 are skipped, leaving texMinMax at 12
        // and materialIndex at 14. The texture rectangle is mapped as in MapTexCoord so the alpha
        // test reads the same texels as the G-buffer.
        const char* const DirectionalShadowVertex = R"(
uniform mat4 shadowProjMatrix;
out VSout
{
    vec4 FragPos;
    vec2 TexCoord;
    flat int materialIndex;
} vs_out;
void main()
{
    vs_out.FragPos = modelTransform * vec4(position, 1.0);
    vs_out.TexCoord = texCoord * (texMinMax.zw - texMinMax.xy) + texMinMax.xy;
    vs_out.materialIndex = materialIndex;
    gl_Position = shadowProjMatrix * vs_out.FragPos;
}
)";

        // Writes no colour; the depth comes from rasterisation. The 0.9 alpha test matches
        // GBufferFragment, so texels cut out of the visible surface cast no shadow either.
        const char* const DirectionalShadowFragment = R"(
in VSout
{
    vec4 FragPos;
    vec2 TexCoord;
    flat int materialIndex;
} fs_in;
void main()
{
    if (Texture(materials[fs_in.materialIndex].albedoMap, fs_in.TexCoord).a < 0.9)
        discard;
}
)";

        // gl_Position stays in world space here, because the geometry stage projects each triangle
        // once per cube face with that face's matrix.
        const char* const PointShadowVertex = R"(
out VSout
{
    vec2 TexCoord;
    flat int materialIndex;
} vs_out;
void main()
{
    vs_out.TexCoord = texCoord * (texMinMax.zw - texMinMax.xy) + texMinMax.xy;
    vs_out.materialIndex = materialIndex;
    gl_Position = modelTransform * vec4(position, 1.0);
}
)";

        // Emits every triangle six times, once per cube face selected by gl_Layer: 6 faces × 3
        // vertices is the 18 of max_vertices. FragPos keeps the world position so the fragment
        // stage can measure its distance to the light.
        const char* const PointShadowGeometry = R"(
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;
uniform mat4 shadowProjMatrix[6];
in VSout
{
    vec2 TexCoord;
    flat int materialIndex;
} gs_in[];
out GSout
{
    vec4 FragPos;
    vec2 TexCoord;
    flat int materialIndex;
} gs_out;
void main()
{
    for (int face = 0; face < 6; ++face)
    {
        gl_Layer = face;
        for (int i = 0; i < 3; ++i)
        {
            gs_out.FragPos = gl_in[i].gl_Position;
            gs_out.TexCoord = gs_in[i].TexCoord;
            gs_out.materialIndex = gs_in[i].materialIndex;
            gl_Position = shadowProjMatrix[face] * gs_out.FragPos;
            EmitVertex();
        }
        EndPrimitive();
    }
}
)";

        // Stores distance over zFar as depth: 5 units from the light with zFar 20 gives 0.25.
        // calcShadowFactor3D compares against (distance − bias) / zFar, and the shadowed point
        // light passes the light's radius as zFar, so the two agree only when this pass's zFar is
        // that same radius.
        const char* const PointShadowFragment = R"(
uniform vec3 lightPos;
uniform float zFar;
in GSout
{
    vec4 FragPos;
    vec2 TexCoord;
    flat int materialIndex;
} fs_in;
void main()
{
    if (Texture(materials[fs_in.materialIndex].albedoMap, fs_in.TexCoord).a < 0.9)
        discard;
    gl_FragDepth = length(fs_in.FragPos.xyz - lightPos) / zFar;
}
)";

        // -------------------------------------------------------- light pass

        // A pixel where nothing was drawn (depth 0) has no position: the
        // passes that need one leave it alone.
        const char* const DeferredPieces = R"(
struct FragmentData
{
    vec3 position;
    vec3 normal;
    vec3 albedo;
    vec3 emissive;
    vec2 texCoord;
    float depth;
    float roughness;
    float metallic;
};
struct Camera
{
    vec3 position;
    mat4 viewProjMatrix;
    mat4 invViewProjMatrix;
};
uniform Camera camera;
uniform vec2 viewportSize;
layout(binding = 0) uniform sampler2D albedo;
layout(binding = 1) uniform sampler2D normal;
layout(binding = 2) uniform sampler2D material;
layout(binding = 3) uniform sampler2D depth;
vec3 calcWorldPosition(float fragDepth, vec2 uv, mat4 invViewProj)
{
    vec4 p = invViewProj * vec4(2.0 * uv - 1.0, fragDepth, 1.0);
    float w = abs(p.w) > 1e-20 ? p.w : 1e-20;
    return p.xyz / w;
}
vec4 worldToFragSpace(vec3 v, mat4 viewProj)
{
    vec4 p = viewProj * vec4(v, 1.0);
    p.xyz /= (abs(p.w) > 1e-20 ? p.w : 1e-20);
    p.xy = 0.5 * p.xy + 0.5;
    return p;
}
FragmentData GetFragmentData(vec2 uv)
{
    FragmentData F;
    vec4 n = texture(normal, uv);
    vec4 m = texture(material, uv);
    F.albedo = texture(albedo, uv).rgb;
    F.normal = SafeNormalize(n.rgb - 0.5, vec3(0.0, 0.0, 1.0));
    F.roughness = n.a;
    F.emissive = m.rgb;
    F.metallic = m.a;
    F.texCoord = uv;
    F.depth = texture(depth, uv).r;
    F.position = calcWorldPosition(F.depth, uv, camera.invViewProjMatrix);
    return F;
}
)";

        // In GGXSmith, t·(r + 1) gives k = (r + 1)²/8: r = 0.5 gives t = 0.1875 and k = 0.28125.
        // GGXDistribution squares roughness twice (a = r⁴). The Fresnel exponent is 0 at HV = 0 (F
        // = 1) and about −12.5 at HV = 1 (F ≈ F0). Each 2D shadow map takes 3×3 taps, so 6 lit
        // taps give 0.667. The cube lookup direction is −lightPath, from light to fragment.
        // ShadeLight clamps roughness and metallic to [0.05, 0.95], and its ambient term ignores
        // the shadow.
        const char* const Shading = R"(
const float PI = 3.1415926535;
float GGXPartialGeometry(float NV, float k)
{
    return NV / mix(NV, 1.0, k);
}
float GGXDistribution(float NH, float roughness)
{
    float a = roughness * roughness;
    a = a * a;
    float d = NH * NH * (a - 1.0) + 1.0;
    return a / (PI * d * d);
}
float GGXSmith(float NV, float NL, float roughness)
{
    float t = 0.125 * roughness + 0.125;
    float k = roughness * t + t;
    return GGXPartialGeometry(NV, k) * GGXPartialGeometry(NL, k);
}
vec3 fresnelSchlick(vec3 F0, float HV)
{
    return F0 + (1.0 - F0) * pow(2.0, (-5.55473 * HV - 6.98316) * HV);
}
vec3 GGXCookTorranceSampled(vec3 N, vec3 L, vec3 V, float roughness, float metallic, vec3 albedoColor,
                            out vec3 FK, out float pdf)
{
    vec3 H = SafeNormalize(V + L, N);
    float NV = dot(N, V);
    float NL = dot(N, L);
    float NH = dot(N, H);
    float HV = dot(H, V);
    FK = vec3(0.0);
    pdf = 0.0;
    if (NV < 0.0 || NL < 0.0)
        return vec3(0.0);
    vec3 F0 = mix(vec3(0.04), albedoColor, metallic);
    float G = GGXSmith(NV, NL, roughness);
    float D = GGXDistribution(NH, roughness);
    vec3 F = fresnelSchlick(F0, HV);
    FK = F;
    pdf = D * NH / max(4.0 * HV, 1e-6);
    return clamp(D * F * G / max(4.0 * NL * NV, 1e-6), 0.0, 1.0);
}
float calcShadowFactor2D(vec3 p, sampler2D shadowMap, float bias)
{
    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    float count = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            count += (p.z - bias) > texture(shadowMap, p.xy + vec2(x, y) * texel).r ? 0.0 : 1.0;
    return count / 9.0;
}
const int POINT_LIGHT_SAMPLES = 20;
const vec3 sampleOffsetDirections[20] = vec3[](
    vec3(1, 1, 1), vec3(1, -1, 1), vec3(-1, -1, 1), vec3(-1, 1, 1), vec3(1, 1, -1), vec3(1, -1, -1),
    vec3(-1, -1, -1), vec3(-1, 1, -1), vec3(1, 1, 0), vec3(1, -1, 0), vec3(-1, -1, 0), vec3(-1, 1, 0),
    vec3(1, 0, 1), vec3(-1, 0, 1), vec3(1, 0, -1), vec3(-1, 0, -1), vec3(0, 1, 1), vec3(0, -1, 1),
    vec3(0, -1, -1), vec3(0, 1, -1));
float calcShadowFactor3D(vec3 lightPath, vec3 V, float zFar, float bias, samplerCube shadowMap)
{
    float current = (length(lightPath) - bias) / zFar;
    float diskRadius = (1.0 + 1.0 / zFar) * 0.04;
    float count = 0.0;
    for (int i = 0; i < POINT_LIGHT_SAMPLES; ++i)
        count += current > texture(shadowMap, sampleOffsetDirections[i] * diskRadius - lightPath).r ? 0.0 : 1.0;
    return count / float(POINT_LIGHT_SAMPLES);
}
// One light's share without emissive: ambient, diffuse and specular.
vec3 ShadeLight(FragmentData F, vec3 L, vec3 color, float intensity, float shadowFactor)
{
    vec3 V = SafeNormalize(camera.position - F.position, vec3(0.0, 0.0, 1.0));
    float roughness = clamp(F.roughness, 0.05, 0.95);
    float metallic = clamp(F.metallic, 0.05, 0.95);
    vec3 FK;
    float pdf;
    vec3 specular = GGXCookTorranceSampled(F.normal, L, V, roughness, metallic, F.albedo, FK, pdf);
    vec3 diffuse = F.albedo * ((1.0 - metallic) - (1.0 - metallic) * FK);
    vec3 ambient = 0.5 * F.albedo;
    float NL = clamp(dot(F.normal, L), 0.0, 1.0);
    return (ambient + (diffuse + specular) * (NL * shadowFactor)) * color * intensity;
}
)";

        // The order follows declaration before use: GetFragmentData needs SafeNormalize, and
        // ShadeLight needs FragmentData and the camera uniform from DeferredPieces.
        std::string LightFragmentHead()
        {
            return std::string(SafeNormalize) + DeferredPieces + Shading;
        }

        // The light's direction, colour and intensity come per instance from locations 5–7, and
        // the corners from the vertex index as in FullscreenVertex, so each instance of the
        // four-vertex quad covers the whole screen and shades every pixel with one light.
        const char* const DirectionalLightVertex = R"(
layout(location = 5) in vec3 lightDirection;
layout(location = 6) in vec3 lightColor;
layout(location = 7) in float lightIntensity;
out vec3 direction;
flat out vec3 color;
flat out float intensity;
const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main()
{
    direction = lightDirection;
    color = lightColor;
    intensity = lightIntensity;
    gl_Position = vec4(corners[gl_VertexID % 4], 1.0, 1.0);
}
)";

        // Same full-screen quad, but the light comes from uniforms, so each draw handles one
        // shadowed light with its own cascade maps.
        const char* const ShadowedDirectionalLightVertex = R"(
uniform vec3 shadowDirection;
uniform vec3 shadowColor;
uniform float shadowIntensity;
out vec3 direction;
flat out vec3 color;
flat out float intensity;
const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main()
{
    direction = shadowDirection;
    color = shadowColor;
    intensity = shadowIntensity;
    gl_Position = vec4(corners[gl_VertexID % 4], 1.0, 1.0);
}
)";

        // The inputs repeat the output names and qualifiers of both directional vertex stages so
        // either one links to the fragments below.
        const char* const DirectionalInputs = R"(
in vec3 direction;
flat in vec3 color;
flat in float intensity;
layout(location = 0) out vec4 OutColor;
)";

        // The uv is the pixel centre over viewportSize, so viewportSize must be the size of the
        // target being drawn: pixel (640.5, 360.5) of 1280 × 720 reads (0.5004, 0.5007). A pixel
        // with no geometry keeps only its emissive, and the unshadowed light passes shadow factor
        // 1.
        std::string DirectionalLightFragment()
        {
            return LightFragmentHead() + DirectionalInputs + R"(
void main()
{
    FragmentData F = GetFragmentData(gl_FragCoord.xy / viewportSize);
    if (F.depth <= 0.0)
    {
        OutColor = vec4(F.emissive, 1.0);
        return;
    }
    vec3 L = SafeNormalize(direction, vec3(0.0, 0.0, 1.0));
    OutColor = vec4(F.emissive + ShadeLight(F, L, color, intensity, 1.0), 1.0);
}
)";
        }

        // Cascades are tried from 0 to 3, and the first one that holds the point strictly inside
        // (0.001, 0.999) on all three axes decides the shadow; a point outside all four stays
        // fully lit. The array binding gives the four maps units 4–7, and its count matches the
        // controller's four cascadeMaps. Bias is 0.005 facing the light (N·L = 1) and 0.05 edge-on
        // (N·L = 0).
        std::string ShadowedDirectionalLightFragment()
        {
            return LightFragmentHead() + DirectionalInputs + R"(
const int NUM_CASCADES = 4;
layout(binding = 4) uniform sampler2D shadowMaps[NUM_CASCADES];
uniform mat4 shadowProjMatrix[NUM_CASCADES];
bool InCascade(int i, vec3 position, out vec3 p)
{
    vec4 clip = shadowProjMatrix[i] * vec4(position, 1.0);
    p = 0.5 * clip.xyz / clip.w + 0.5;
    return all(greaterThan(p, vec3(0.001))) && all(lessThan(p, vec3(0.999)));
}
void main()
{
    FragmentData F = GetFragmentData(gl_FragCoord.xy / viewportSize);
    if (F.depth <= 0.0)
    {
        OutColor = vec4(F.emissive, 1.0);
        return;
    }
    vec3 L = SafeNormalize(direction, vec3(0.0, 0.0, 1.0));
    float bias = max(0.05 * (1.0 - dot(F.normal, L)), 0.005);
    float shadow = 1.0;
    vec3 p;
    if (InCascade(0, F.position, p))
        shadow = calcShadowFactor2D(p, shadowMaps[0], bias);
    else if (InCascade(1, F.position, p))
        shadow = calcShadowFactor2D(p, shadowMaps[1], bias);
    else if (InCascade(2, F.position, p))
        shadow = calcShadowFactor2D(p, shadowMaps[2], bias);
    else if (InCascade(3, F.position, p))
        shadow = calcShadowFactor2D(p, shadowMaps[3], bias);
    OutColor = vec4(F.emissive + ShadeLight(F, L, color, intensity, shadow), 1.0);
}
)";
        }

        // Scales the unit light mesh by the radius and moves it to the light, so only pixels
        // inside the light's volume are shaded: vertex (1, 0, 0) with radius 5 at (10, 0, 0) lands
        // at (15, 0, 0). The Camera struct must match the fragment stage's declaration for the
        // shared uniform to link.
        const char* const PointLightVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 5) in vec3 lightPosition;
layout(location = 6) in vec3 lightColor;
layout(location = 7) in float lightRadius;
layout(location = 8) in float lightIntensity;
struct Camera
{
    vec3 position;
    mat4 viewProjMatrix;
    mat4 invViewProjMatrix;
};
uniform Camera camera;
flat out vec3 lightPos;
flat out vec3 color;
flat out float radius;
flat out float intensity;
void main()
{
    lightPos = lightPosition;
    color = lightColor;
    radius = lightRadius;
    intensity = lightIntensity;
    gl_Position = camera.viewProjMatrix * vec4(position * lightRadius + lightPosition, 1.0);
}
)";

        // The uniform-driven twin of PointLightVertex for one shadowed light per draw; its outputs
        // match PointInputs name for name.
        const char* const ShadowedPointLightVertex = R"(
layout(location = 0) in vec3 position;
struct Camera
{
    vec3 position;
    mat4 viewProjMatrix;
    mat4 invViewProjMatrix;
};
uniform Camera camera;
uniform vec3 shadowPosition;
uniform vec3 shadowColor;
uniform float shadowRadius;
uniform float shadowIntensity;
flat out vec3 lightPos;
flat out vec3 color;
flat out float radius;
flat out float intensity;
void main()
{
    lightPos = shadowPosition;
    color = shadowColor;
    radius = shadowRadius;
    intensity = shadowIntensity;
    gl_Position = camera.viewProjMatrix * vec4(position * shadowRadius + shadowPosition, 1.0);
}
)";

        // Attenuation reaches 0 exactly at the radius, the edge of the light volume: with radius
        // 4, d = 2 gives 0.25 − 0.0625 = 0.1875, and d ≥ 4 gives 0.
        const char* const PointInputs = R"(
flat in vec3 lightPos;
flat in vec3 color;
flat in float radius;
flat in float intensity;
layout(location = 0) out vec4 OutColor;
float Attenuation(float d)
{
    return max(1.0 / (d * d) - 1.0 / (radius * radius), 0.0);
}
)";

        // Shared body of the two point lights; SHADOW gives the shadow factor.
        std::string PointLightFragment(const char* shadowHead, const char* shadowFactor)
        {
            // Both pieces are pasted as GLSL text: shadowHead declares any extra sampler, and
            // shadowFactor is an expression that may use lightPath, V, L and F. The unshadowed
            // light passes "1.0". A NaN distance (an unusable reconstructed position) is
            // discarded, and d < 1e-4 is kept out of the division that forms L.
            return LightFragmentHead() + PointInputs + shadowHead + R"(
void main()
{
    FragmentData F = GetFragmentData(gl_FragCoord.xy / viewportSize);
    vec3 lightPath = lightPos - F.position;
    float d = length(lightPath);
    if (isnan(d))
        discard;
    if (F.depth <= 0.0 || d < 1e-4)
    {
        OutColor = vec4(F.emissive, 1.0);
        return;
    }
    vec3 L = lightPath / d;
    vec3 V = SafeNormalize(camera.position - F.position, vec3(0.0, 0.0, 1.0));
    float shadow = )" + shadowFactor +
                   R"(;
    OutColor = vec4(F.emissive + ShadeLight(F, L, color, intensity, shadow) * Attenuation(d), 1.0);
}
)";
        }

        // --------------------------------------------------- post-processing

        const char* const FrameTexHead = R"(
layout(binding = 0) uniform sampler2D frameTex;
in vec2 TexCoord;
layout(location = 0) out vec4 FragColor;
)";

        // Each filter body can rely on frameTex at unit 0, the TexCoord from FullscreenVertex and
        // the FragColor output.
        std::string FrameFilter(const char* body) { return std::string(FrameTexHead) + body; }

        // Unlike the filters, which write alpha 1, this copy keeps the source texel's alpha.
        const char* const CopyFragment = R"(
layout(binding = 0) uniform sampler2D tex;
in vec2 TexCoord;
layout(location = 0) out vec4 FragColor;
void main()
{
    FragColor = texture(tex, TexCoord);
}
)";

        // Luminance is weighted towards green, and a pixel passes whole or becomes black: with a
        // threshold of 0.8, white (brightness 1.0) is kept and grey 0.5 is dropped.
        const char* const BrightPass = R"(
uniform float bloomThreshold;
void main()
{
    vec3 rgb = texture(frameTex, TexCoord).rgb;
    float brightness = dot(rgb, vec3(0.2126, 0.7152, 0.0722));
    FragColor = brightness > bloomThreshold ? vec4(rgb, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
)";

        // The render targets have one level, so the level-of-detail bias
        // selects level 0 whatever its value, and every tap lies on a texel
        // centre, where filtering returns the texel itself: the taps are
        // fetched directly, a quarter of the texel reads of filtered samples.
        // Taps beyond the edge repeat the edge texel, as clamping does.
        const char* const Blur = R"(
uniform bool horizontal;
uniform int lod;
uniform float weight[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
void main()
{
    ivec2 size = textureSize(frameTex, 0);
    ivec2 centre = ivec2(TexCoord * vec2(size));
    ivec2 axis = horizontal ? ivec2(1, 0) : ivec2(0, 1);
    ivec2 last = size - 1;
    vec3 result = weight[0] * texelFetch(frameTex, centre, 0).rgb;
    for (int i = 1; i < 5; ++i)
    {
        result += weight[i] * texelFetch(frameTex, clamp(centre + i * axis, ivec2(0), last), 0).rgb;
        result += weight[i] * texelFetch(frameTex, clamp(centre - i * axis, ivec2(0), last), 0).rgb;
    }
    FragColor = vec4(result, 1.0);
}
)";

        // The cube turns with the view's rotation once (in the matrix), so
        // the sky turns exactly as the camera does.
        const char* const SkyboxVertex = R"(
layout(location = 0) in vec3 position;
uniform mat4 viewProjMatrix;
uniform mat3 inverseRotation;
out vec3 TexCoord;
void main()
{
    TexCoord = position;
    vec3 worldPoint = position * 10000.0;
    gl_Position = viewProjMatrix * vec4(worldPoint, 1.0);
}
)";

        // Uses the interpolated cube-vertex position passed by SkyboxVertex as the lookup
        // direction; its length does not matter for a cube-map sample.
        const char* const SkyboxFragment = R"(
layout(binding = 0) uniform samplerCube skybox;
in vec3 TexCoord;
layout(location = 0) out vec4 FragColor;
void main()
{
    FragColor = texture(skybox, TexCoord);
}
)";

        // Joined after LightSourcesHead for G-buffer reads, so it declares its own TexCoord and
        // FragColor instead of using FrameFilter. Samples are capped at the kernel's 32, and 0
        // samples give no occlusion; the result goes in red. The TBN turns the kernel around the
        // normal by a per-pixel hash. Range example: radius 0.5 over a gap of 2 gives
        // smoothstep(0.25) ≈ 0.156. The border fade is 1 at the image centre and 0 at the middle
        // of each edge.
        const char* const SsaoBody = R"(
uniform int sampleCount;
uniform float radius;
in vec2 TexCoord;
layout(location = 0) out vec4 FragColor;
const int MAX_SAMPLES = 32;
// The kernel keeps its initial values (nothing sets it). As a uniform it is
// read in place; software GL builds a constant array again in every fragment
// that indexes it with a variable, which cost more than the rest of the pass.
uniform vec3 kernel[32] = vec3[](
    vec3(0.2150, 0.2006, 0.1975), vec3(0.3214, -0.2144, 0.5133), vec3(-0.5527, -0.1417, 0.5493),
    vec3(-0.4857, 0.2709, 0.2328), vec3(0.0322, 0.0530, 0.0635), vec3(-0.0049, 0.0029, 0.0016),
    vec3(0.0193, -0.0850, 0.0371), vec3(0.0273, -0.0143, 0.0257), vec3(-0.0246, 0.0094, 0.0103),
    vec3(0.0086, -0.0321, 0.0190), vec3(-0.0808, 0.0783, 0.0451), vec3(0.0209, -0.0224, 0.0854),
    vec3(-0.0036, 0.0002, 0.0058), vec3(-0.0142, 0.0322, 0.0247), vec3(0.0314, -0.0193, 0.0291),
    vec3(-0.0002, 0.0001, 0.0002), vec3(0.1338, 0.0206, 0.1988), vec3(-0.1816, -0.0292, 0.0617),
    vec3(-0.0882, -0.1226, 0.1161), vec3(-0.0368, 0.0016, 0.1073), vec3(-0.0065, -0.1033, 0.2065),
    vec3(0.0140, 0.2051, 0.2840), vec3(0.0587, 0.0604, 0.1500), vec3(0.1547, -0.1773, 0.0162),
    vec3(0.1020, -0.0572, 0.0582), vec3(-0.0274, -0.0251, 0.0336), vec3(0.0167, -0.0195, 0.0104),
    vec3(-0.0900, -0.4750, 0.2303), vec3(0.2311, -0.1284, 0.0191), vec3(-0.0383, -0.0705, 0.0705),
    vec3(0.1737, 0.1539, 0.0114), vec3(0.0623, 0.1574, 0.0438));
float rand(vec2 c)
{
    return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453);
}
// The share of one kernel sample: 1 where the surface at the sample's
// screen place lies in front of the sample, faded with range and border.
float SampleOcclusion(FragmentData F, mat3 TBN, float s, vec3 offset)
{
    vec3 P = F.position + (TBN * offset) * radius;
    vec4 q = worldToFragSpace(P, camera.viewProjMatrix);
    float sampleDepth = texture(depth, q.xy).r;
    if (sampleDepth <= 0.0)
        return 0.0;
    float c = 1.0 / sampleDepth;
    vec3 m = SafeNormalize(2.0 * texture(normal, q.xy).rgb - 1.0, F.normal);
    float Nn = 0.5 * dot(F.normal, m) + 0.5;
    float bias = pow(Nn, 300.0) + 0.01 * s;
    float range = smoothstep(0.0, 1.0, radius / max(abs(s - c), 1e-6));
    vec2 centred = TexCoord - 0.5;
    float fade = 1.0 - 4.0 * dot(centred, centred);
    fade *= fade;
    return (s > c + bias ? 1.0 : 0.0) * range * fade;
}
void main()
{
    FragmentData F = GetFragmentData(TexCoord);
    // Nothing drawn here: nothing occludes.
    if (F.depth <= 0.0)
    {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 r = vec2(rand(TexCoord.xy), rand(TexCoord.yx));
    vec3 randomVec = SafeNormalize(vec3(2.0 * r - 1.0, 0.0), vec3(1.0, 0.0, 0.0));
    vec3 tangent = cross(randomVec, F.normal);
    vec3 bitangent = cross(F.normal, tangent);
    mat3 TBN = mat3(tangent, bitangent, F.normal);
    float s = 1.0 / F.depth;
    int n = min(sampleCount, MAX_SAMPLES);
    float occlusion = 0.0;
    for (int i = 0; i < n; ++i)
        occlusion += SampleOcclusion(F, TBN, s, kernel[i]);
    FragColor = vec4(n > 0 ? occlusion / float(n) : 0.0, 0.0, 0.0, 1.0);
}
)";

        // Occlusion is inverted and raised to the intensity: 0.3 occluded at intensity 2 leaves
        // 0.7² = 0.49 of the colour. The occlusion image sits on unit 1, beside the frame on unit
        // 0.
        const char* const SsaoApply = R"(
layout(binding = 0) uniform sampler2D frameTex;
layout(binding = 1) uniform sampler2D SSAOTex;
uniform float intensity;
in vec2 TexCoord;
layout(location = 0) out vec4 FragColor;
void main()
{
    float o = clamp(1.0 - texture(SSAOTex, TexCoord).r, 0.0, 1.0);
    FragColor = vec4(texture(frameTex, TexCoord).rgb * pow(o, intensity), 1.0);
}
)";

        // Parameters: x is the radius where the effect starts, y the strength, z a scale on the
        // distance from the centre. Blue stays put, green shifts by o and red by 2o. Example: uv
        // (1, 0.5), z 1, x 0.5, y 0.01 gives t = 0.25 and o = (0.0025, 0), so red reads at u =
        // 0.995 and green at u = 0.9975.
        const char* const ChromaticAberration = R"(
uniform vec3 chromaticAberationParams;
void main()
{
    vec2 uv = TexCoord;
    vec3 colour = texture(frameTex, uv).rgb;
    vec2 o = 2.0 * uv - 1.0;
    float len = length(o) * chromaticAberationParams.z;
    float t = len - chromaticAberationParams.x;
    if (t > 0.0)
    {
        t = t * t;
        len = max(len, 0.0001);
        o = o * (t / len) * chromaticAberationParams.y;
        colour.r = texture(frameTex, uv - 2.0 * o).r;
        colour.g = texture(frameTex, uv - o).g;
    }
    FragColor = vec4(colour, 1.0);
}
)";

        // frameTex goes on unit 4 because DeferredPieces takes units 0–3 for the G-buffer. The
        // test !(d < 10000) also catches NaN, since any comparison with NaN is false. Example:
        // fog.distance 1, density 0.1 and d = 10 give 1 − e⁻¹ ≈ 0.632 of fog colour.
        const char* const FogBody = R"(
layout(binding = 4) uniform sampler2D frameTex;
struct Fog
{
    float distance;
    float density;
    vec3 color;
};
uniform Fog fog;
in vec2 TexCoord;
layout(location = 0) out vec4 FragColor;
void main()
{
    FragmentData F = GetFragmentData(TexCoord);
    // A pixel without geometry is fogged as if it were 10 units away.
    float d = F.depth <= 0.0 ? 10.0 : length(camera.position - F.position);
    if (!(d < 10000.0))
        d = 10.0;
    float factor = clamp(1.0 - fog.distance * exp(-d * fog.density), 0.0, 1.0);
    FragColor = vec4(mix(texture(frameTex, TexCoord).rgb, fog.color, factor), 1.0);
}
)";

        // Values beyond what a half-float target holds are clamped first.
        const char* const ToneMapping = R"(
uniform float gamma;
uniform float colorMultiplier;
uniform float whitePoint;
uniform float exposure;
uniform vec3 ABCcoefsACES;
uniform vec3 DEFcoefsACES;
vec3 Curve(vec3 x)
{
    float A = ABCcoefsACES.x, B = ABCcoefsACES.y, C = ABCcoefsACES.z;
    float D = DEFcoefsACES.x, E = DEFcoefsACES.y, F = DEFcoefsACES.z;
    return (x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F) - E / F;
}
void main()
{
    vec3 source = clamp(texture(frameTex, TexCoord).rgb, vec3(0.0), vec3(65504.0));
    float w = whitePoint * 11.2;
    float k = whitePoint / (pow(0.5 / w, exposure) * w);
    vec3 white = max(Curve(vec3(11.2)), vec3(1e-6));
    vec3 mapped = max(Curve(k * source), vec3(0.0)) * colorMultiplier / white;
    FragColor = vec4(pow(mapped, vec3(1.0 / gamma)), 1.0);
}
)";

        // The four diagonal lumas give an edge direction; the span is clamped to 8 texels. rgbA
        // averages two taps near the centre along it, and rgbB adds two outer taps. When rgbB's
        // luma leaves the range of the five sampled lumas, the outer taps crossed an edge, and
        // rgbA is used. The centre's alpha is kept.
        const char* const Fxaa = R"(
const float FXAA_REDUCE_MIN = 1.0 / 128.0;
const float FXAA_REDUCE_MUL = 1.0 / 8.0;
const float FXAA_SPAN_MAX = 8.0;
void main()
{
    vec2 t = 1.0 / vec2(textureSize(frameTex, 0));
    vec2 uv = TexCoord;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    float lumaNW = dot(texture(frameTex, uv + vec2(-1.0, -1.0) * t).rgb, luma);
    float lumaNE = dot(texture(frameTex, uv + vec2(1.0, -1.0) * t).rgb, luma);
    float lumaSW = dot(texture(frameTex, uv + vec2(-1.0, 1.0) * t).rgb, luma);
    float lumaSE = dot(texture(frameTex, uv + vec2(1.0, 1.0) * t).rgb, luma);
    vec4 centre = texture(frameTex, uv);
    float lumaM = dot(centre.rgb, luma);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * FXAA_REDUCE_MUL, FXAA_REDUCE_MIN);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpDirMin, vec2(-FXAA_SPAN_MAX), vec2(FXAA_SPAN_MAX)) * t;
    vec3 rgbA = 0.5 * (texture(frameTex, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                       texture(frameTex, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 rgbB = 0.5 * rgbA + 0.25 * (texture(frameTex, uv - 0.5 * dir).rgb + texture(frameTex, uv + 0.5 * dir).rgb);
    float lumaB = dot(rgbB, luma);
    FragColor = (lumaB < lumaMin || lumaB > lumaMax) ? vec4(rgbA, centre.a) : vec4(rgbB, centre.a);
}
)";

        // q.x·q.y equals x(1 − x)·y(1 − y), 0.0625 at the centre and 0 on every edge. Radius 16
        // makes the centre exactly 1, which is then untouched, and anything above 1 is capped.
        // Where the product is 0, the pixel becomes vignette_color.
        const char* const Vignette = R"(
uniform float vignette_radius;
uniform float vignette_intensity;
uniform vec3 vignette_color;
void main()
{
    vec2 uv = TexCoord;
    vec2 q = vec2(uv.x * (1.0 - uv.y), uv.y * (1.0 - uv.x));
    float vig = pow(q.x * q.y * vignette_radius, vignette_intensity);
    float darken = min(vig, 1.0);
    FragColor = vec4(texture(frameTex, uv).rgb * darken + (1.0 - darken) * vignette_color, 1.0);
}
)";

        // The programs no pass uses keep their place in the table as plain
        // copies of their source.
        const char* const Passthrough = R"(
void main()
{
    FragColor = texture(frameTex, TexCoord);
}
)";

        // The G-buffer reader without the lighting functions, for full-screen passes that need
        // positions and normals but shade nothing (occlusion and fog).
        std::string LightSourcesHead() { return std::string(SafeNormalize) + DeferredPieces; }
    }

    // Both variants must give the surface and shadow fragments a materials array and a Texture
    // function; the bindless text starts with #extension lines and therefore has to stay at the
    // head of every program that includes it.
    std::string MaterialAccess(bool bindless)
    {
        // Without bindless textures the handle slot holds the array's index;
        // the arrays sit on fixed units and a switch picks the sampler.
        return bindless ? std::string(BindlessAccess) + MaterialRecordSource() : MaterialShaderSource();
    }

    // The entries follow the same order, and use the same names, as the controller's program
    // members and its 28-entry Programs table. The geometry source is filled only for the point
    // shadow program, the one with a geometry stage.
    std::array<ProgramSources, ProgramCount> RenderPrograms(bool bindless)
    {
        // Built once and copied into every full-screen entry, whose corners come from the vertex
        // index.
        const std::string fullscreen = FullscreenVertex;
        // Shadow fragments get only the material access, with no SafeNormalize or gamma, which
        // their bodies never use.
        const std::string shadowHead = MaterialAccess(bindless);
        // For the shadowed point light, the radius is passed as zFar, and the bias has a floor of
        // 0.15: at N·L = 0.5 it is max(0.025, 0.15) = 0.15.
        return {{
            {"gBufferShader", SurfaceVertex(false), "", GBufferFragment(bindless)},
            {"lineShader", LineVertex, "", LineFragment},
            {"pointLightShader", PointLightVertex, "", PointLightFragment("", "1.0")},
            {"directionalLightShader", DirectionalLightVertex, "", DirectionalLightFragment()},
            {"shadowedPointLightShader", ShadowedPointLightVertex, "",
             PointLightFragment("layout(binding = 4) uniform samplerCube shadowMap;\n",
                                "calcShadowFactor3D(lightPath, V, radius, "
                                "max(0.05 * (1.0 - dot(F.normal, L)), 0.15), shadowMap)")},
            {"shadowedDirectionalLightShader", ShadowedDirectionalLightVertex, "", ShadowedDirectionalLightFragment()},
            {"pointShadowShader", std::string(ShadowInputs) + PointShadowVertex, PointShadowGeometry,
             shadowHead + PointShadowFragment},
            {"directionalShadowShader", std::string(ShadowInputs) + DirectionalShadowVertex, "",
             shadowHead + DirectionalShadowFragment},
            {"brightPassShader", fullscreen, "", FrameFilter(BrightPass)},
            {"blurShader", fullscreen, "", FrameFilter(Blur)},
            {"copyShader", fullscreen, "", CopyFragment},
            {"skyboxShader", SkyboxVertex, "", SkyboxFragment},
            {"volumetricShader", fullscreen, "", FrameFilter(Passthrough)},
            {"textShader", TextVertex, "", TextFragment},
            {"overlayShader", SurfaceVertex(true), "", OverlayFragment(bindless)},
            {"transparentShader", SurfaceVertex(false), "", TransparentFragment(bindless)},
            {"vignetteShader", fullscreen, "", FrameFilter(Vignette)},
            {"fogShader", fullscreen, "", LightSourcesHead() + FogBody},
            {"fxaaShader", fullscreen, "", FrameFilter(Fxaa)},
            {"eyeAdaptationShader", fullscreen, "", FrameFilter(Passthrough)},
            {"toneMappingShader", fullscreen, "", FrameFilter(ToneMapping)},
            {"chromaticAberrationShader", fullscreen, "", FrameFilter(ChromaticAberration)},
            {"ssrShader", fullscreen, "", FrameFilter(Passthrough)},
            {"ssrApplyShader", fullscreen, "", FrameFilter(Passthrough)},
            {"ssaoShader", fullscreen, "", LightSourcesHead() + SsaoBody},
            {"ssaoApplyShader", fullscreen, "", SsaoApply},
            {"ssgiShader", fullscreen, "", FrameFilter(Passthrough)},
            {"ssgiApplyShader", fullscreen, "", FrameFilter(Passthrough)},
        }};
    }
}
