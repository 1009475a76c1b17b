package org.nestorly.game;

import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

/**
 * The game's GL view: an OpenGL ES 2.0 context with an 8-bit stencil (the game's inverted clips
 * need one), kept over a pause where the device allows, and touches forwarded onto the GL thread.
 * A MotionEvent is recycled once dispatched, so its pointers are copied here, on the UI thread.
 */
final class BubbleGLView extends GLSurfaceView {
    BubbleGLView(BubbleActivity activity) {
        super(activity);
        setEGLContextClientVersion(2);
        setEGLConfigChooser(8, 8, 8, 8, 0, 8);
        setPreserveEGLContextOnPause(true);
        setRenderer(new BubbleRenderer(activity));
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_DOWN:
            case MotionEvent.ACTION_POINTER_UP: {
                int index = event.getActionIndex();
                forward(action, new int[] {event.getPointerId(index)}, new float[] {event.getX(index)},
                        new float[] {event.getY(index)});
                return true;
            }
            case MotionEvent.ACTION_MOVE:
            case MotionEvent.ACTION_CANCEL: {
                int count = event.getPointerCount();
                int[] ids = new int[count];
                float[] xs = new float[count], ys = new float[count];
                for (int i = 0; i < count; ++i) {
                    ids[i] = event.getPointerId(i);
                    xs[i] = event.getX(i);
                    ys[i] = event.getY(i);
                }
                forward(action, ids, xs, ys);
                return true;
            }
            default:
                return super.onTouchEvent(event);
        }
    }

    private void forward(int action, int[] ids, float[] xs, float[] ys) {
        queueEvent(() -> {
            for (int i = 0; i < ids.length; ++i) BubbleNative.touch(action, ids[i], xs[i], ys[i]);
        });
    }
}
