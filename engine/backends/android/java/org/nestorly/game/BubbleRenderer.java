package org.nestorly.game;

import android.opengl.GLSurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The GL view's renderer: each callback is the native side's, on the GL thread. A surface created
 * again comes with a new context; the native renderer then starts afresh and reloads its pictures.
 */
final class BubbleRenderer implements GLSurfaceView.Renderer {
    private final BubbleActivity activity;
    private boolean ended = false;

    BubbleRenderer(BubbleActivity activity) {
        this.activity = activity;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        BubbleNative.surfaceCreated();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        BubbleNative.surfaceChanged(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        if (!BubbleNative.drawFrame() && !ended) {
            ended = true;
            activity.gameEnded();
        }
    }
}
