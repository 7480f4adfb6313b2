#include "Vantor/Graphics/Camera.h"

#include <bit>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Vantor::Graphics
{
    Scope<Camera> g_Camera;

    namespace
    {
        // pi / 180 rounded to a float and raised by one unit in the last place.
        const float DegreesToRadians = std::bit_cast<float>(0x3C8EFA36u);

        // Right-handed perspective projection with clip-space depth -1 to 1
        // (written out: the library's version asserts on some aspect values).
        glm::mat4 Perspective(float fovY, float aspect, float zNear, float zFar)
        {
            const float tanHalfFovY = std::tan(fovY / 2.0f);
            glm::mat4 result(0.0f);
            result[0][0] = 1.0f / (aspect * tanHalfFovY);
            result[1][1] = 1.0f / tanHalfFovY;
            result[2][2] = -(zFar + zNear) / (zFar - zNear);
            result[2][3] = -1.0f;
            result[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
            return result;
        }
    }

    void Camera::Update()
    {
        // A zero aspect has no projection; the previous one is kept.
        if (Aspect != 0.0f)
        {
            switch (Mode)
            {
            case CameraMode::ORTHOGRAPHIC:
            {
                // Half height is the camera's z, so moving along z zooms. Near
                // and far are exchanged: depth grows towards the camera.
                const float halfHeight = Position.z;
                const float halfWidth = Position.z * Aspect;
                projectionMatrix = glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, FarClip, NearClip);
                break;
            }
            case CameraMode::PERSPECTIVE:
                projectionMatrix = Perspective(FOV * DegreesToRadians, Aspect, NearClip, FarClip);
                break;
            default:
                break;
            }
        }

        // Translate by -position first, then rotate.
        viewMatrix = glm::mat4_cast(Orientation) * glm::translate(glm::mat4(1.0f), -Position);
        viewProjectionMatrix = projectionMatrix * viewMatrix;
    }
}
