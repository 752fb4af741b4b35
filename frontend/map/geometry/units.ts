// Distinct number types for the coordinate spaces of the map, so that mixing
// map pixels, cells, feet and screen pixels fails to compile. The brands exist
// only for the type checker; at run time they are plain numbers.

declare const unit: unique symbol;

type Unit<Name extends string> = number & { readonly [unit]: Name };

/** Pixels of the map image, origin at its top-left corner. */
export type MapPx = Unit<'map px'>;
/** Grid cells from the grid origin; fractional allowed. */
export type Cells = Unit<'cells'>;
/** Feet on the table: 5 per cell. */
export type Feet = Unit<'feet'>;
/** Pixels of the stage's canvas on screen. */
export type ScreenPx = Unit<'screen px'>;
/** Degrees clockwise from east: 0 east, 90 south, 180 west, 270 north. */
export type Degrees = Unit<'degrees'>;

export const mapPx = (n: number) => n as MapPx;
export const cells = (n: number) => n as Cells;
export const feet = (n: number) => n as Feet;
export const screenPx = (n: number) => n as ScreenPx;
export const degrees = (n: number) => n as Degrees;

export interface MapPoint {
  x: MapPx;
  y: MapPx;
}

export interface CellPoint {
  col: Cells;
  row: Cells;
}

export interface ScreenPoint {
  x: ScreenPx;
  y: ScreenPx;
}

export interface MapSize {
  width: MapPx;
  height: MapPx;
}
