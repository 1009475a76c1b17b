package android.view;

/**
 * Stand-in of the platform's MotionEvent (android.jar is not on this machine): its constants, the
 * action packed with the pointer index as the platform packs it, and its pointers' ids and
 * positions. {@link #standIn} makes one as the platform would deliver it.
 */
public final class MotionEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;
    public static final int ACTION_MASK = 0xff;
    public static final int ACTION_POINTER_INDEX_MASK = 0xff00;
    public static final int ACTION_POINTER_INDEX_SHIFT = 8;

    private final int action;
    private final int[] ids;
    private final float[] xs, ys;

    private MotionEvent(int action, int[] ids, float[] xs, float[] ys) {
        this.action = action;
        this.ids = ids.clone();
        this.xs = xs.clone();
        this.ys = ys.clone();
    }

    /** Stand-in only: every pointer down now, and the one the action is about. */
    public static MotionEvent standIn(int maskedAction, int actionIndex, int[] ids, float[] xs, float[] ys) {
        return new MotionEvent(maskedAction | (actionIndex << ACTION_POINTER_INDEX_SHIFT), ids, xs, ys);
    }

    public int getAction() {
        return action;
    }

    public int getActionMasked() {
        return action & ACTION_MASK;
    }

    public int getActionIndex() {
        return (action & ACTION_POINTER_INDEX_MASK) >> ACTION_POINTER_INDEX_SHIFT;
    }

    public int getPointerCount() {
        return ids.length;
    }

    public int getPointerId(int pointerIndex) {
        return ids[pointerIndex];
    }

    public float getX(int pointerIndex) {
        return xs[pointerIndex];
    }

    public float getY(int pointerIndex) {
        return ys[pointerIndex];
    }
}
