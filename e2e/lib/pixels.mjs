// Reading what is on screen: one screenshot, decoded by the page itself (an
// image on a canvas) so the tests need no PNG decoder of their own. Pages run
// at device scale 1 here, so page coordinates are screenshot pixels.

/** [r, g, b] of the page pixel at each [x, y] in `points`, from one screenshot. */
export async function screenshotPixels(page, points) {
  const data = (await page.screenshot()).toString('base64');
  return page.evaluate(
    async ([shot, pts]) => {
      const img = new Image();
      img.src = `data:image/png;base64,${shot}`;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.width;
      canvas.height = img.height;
      const c = canvas.getContext('2d');
      c.drawImage(img, 0, 0);
      return pts.map(([x, y]) => [...c.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)]);
    },
    [data, points],
  );
}

/** Brightness (0–255) of an [r, g, b] colour. */
export const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

/** The colour of one page pixel. */
export const pixelAt = async (page, x, y) => (await screenshotPixels(page, [[x, y]]))[0];
