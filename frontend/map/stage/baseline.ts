// The stage benchmark's baseline drawing: every shape listening (hit graphs
// redrawn) and nothing cached. Only the testbed switches it on, before the
// stage mounts; the consoles never do.
let on = false;

export function setBaselineDrawing(value: boolean): void {
  on = value;
}

export function baselineDrawing(): boolean {
  return on;
}
