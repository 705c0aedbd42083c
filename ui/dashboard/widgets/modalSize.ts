// Dialog sizes in rem: the largest box, unless the window minus the margin is smaller.
const limits = {
  normal: { width: 50, height: 42 },
  small: { width: 32, height: 32 },
} as const;
const windowMargin = 4;

/** CSS lengths for the dialog's width and height. */
export function modalSizeCss(small: boolean): { width: string; height: string } {
  const box = small ? limits.small : limits.normal;
  return {
    width: `min(${box.width}rem, 100vw - ${windowMargin}rem)`,
    height: `min(${box.height}rem, 100vh - ${windowMargin}rem)`,
  };
}

/** The same rule in pixels, for a window of the given size and root font size. */
export function modalSizePx(
  small: boolean,
  window: { width: number; height: number },
  rootFontPx: number,
): { width: number; height: number } {
  const box = small ? limits.small : limits.normal;
  return {
    width: Math.min(box.width * rootFontPx, window.width - windowMargin * rootFontPx),
    height: Math.min(box.height * rootFontPx, window.height - windowMargin * rootFontPx),
  };
}
