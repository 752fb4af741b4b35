/* global window, document, MouseEvent, requestAnimationFrame -- page.evaluate callbacks run in the browser */
// Frame times of a page's map stage while the pan tool drags the map: each
// frame is one pointer move, the redraw of every layer and the flush of each
// layer's canvas. `testbed` names the page's global whose stage() is timed.

/** The page's frame times in ms, warm-up frames left out. */
export function panFrames(page, testbed, { warmup = 20, frames = 150 } = {}) {
  return page.evaluate(
    async ([name, warm, count]) => {
      const stage = window[name].stage();
      const layers = stage.getLayers();
      // Only the timed draw below paints; the stage's own scheduled redraws would double the work.
      for (const layer of layers) layer.batchDraw = () => layer;
      const el = document.querySelector('[data-testid="map-stage"]');
      const box = el.getBoundingClientRect();
      const x0 = box.x + box.width / 2;
      const y0 = box.y + box.height / 2;
      el.dispatchEvent(new MouseEvent('mousedown', { button: 0, clientX: x0, clientY: y0, bubbles: true }));
      const out = [];
      for (let i = 0; i < warm + count; i++) {
        const t0 = performance.now();
        const dx = 300 * Math.sin(i / 25);
        window.dispatchEvent(new MouseEvent('mousemove', { clientX: x0 + dx, clientY: y0 + dx / 3, bubbles: true }));
        stage.draw();
        for (const layer of layers) layer.getCanvas().getContext().getImageData(0, 0, 1, 1);
        const t1 = performance.now();
        if (i >= warm) out.push(t1 - t0);
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      window.dispatchEvent(new MouseEvent('mouseup', { button: 0, clientX: x0, clientY: y0, bubbles: true }));
      return out;
    },
    [testbed, warmup, frames],
  );
}
