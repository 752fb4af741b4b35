// One token: picture, rings, turn pulse, selection, label plate and hit point
// bar. Redrawn only when a field it is drawn from changes.
import Konva from 'konva';
import { memo, useEffect, useLayoutEffect, useRef } from 'react';
import { Circle, Group, Image, Line, Rect, Text } from 'react-konva';
import {
  conditionRings,
  hpBar,
  labelPlate,
  sameTokenFace,
  sameTokenLook,
  tokenFrame,
  tokenPictureUrl,
} from '../geometry/tokens';
import type { Role } from '../../protocol/records';
import type { TokenRecord } from '../model/records';
import { useCacheInvalidation } from './CachedGroup';
import { useImage } from './images';

export interface TokenViewProps {
  token: TokenRecord;
  gridSize: number;
  offsetX: number;
  offsetY: number;
  viewer: Role;
  selected: boolean;
  currentTurn: boolean;
  playerTokenId: number | null;
  labelShown: boolean;
  /** Opacity override; undefined leaves 0.5 for the dead, else 1. */
  opacity: number | undefined;
  fontSize: number;
  /** Top-left of the box while dragged (map px). */
  ghostX: number | undefined;
  ghostY: number | undefined;
  /** Pixel ratio of the token's bitmap cache; 0 draws it as shapes every frame. */
  cacheRatio: number;
}

const PROP_KEYS = [
  'gridSize',
  'offsetX',
  'offsetY',
  'viewer',
  'selected',
  'currentTurn',
  'playerTokenId',
  'labelShown',
  'opacity',
  'fontSize',
  'ghostX',
  'ghostY',
  'cacheRatio',
] as const satisfies readonly (keyof TokenViewProps)[];

export function sameTokenView(a: TokenViewProps, b: TokenViewProps): boolean {
  for (const k of PROP_KEYS) if (a[k] !== b[k]) return false;
  return sameTokenLook(a.token, b.token);
}

function Picture({ url, x, size, dead }: { url: string | null; x: number; size: number; dead: boolean }) {
  const { image } = useImage(url);
  if (image) return <Image image={image} x={x} y={x} width={size} height={size} cornerRadius={size / 2} perfectDrawEnabled={false} />;
  return <Circle x={x + size / 2} y={x + size / 2} radius={size / 2} fill={!url && dead ? '#4b5563' : '#6366f1'} perfectDrawEnabled={false} />;
}

function HpText({ text, x, y, width, height, fontSize, split, colourOnFill }: {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
  fontSize: number;
  /** Width of the filled part; the text over it takes `colourOnFill`. */
  split: number | null;
  colourOnFill: string;
}) {
  const common = { text, x, y, width, height, fontSize, fontStyle: 'bold', align: 'center', verticalAlign: 'middle', perfectDrawEnabled: false } as const;
  if (split === null) return <Text {...common} fill="#ffffff" />;
  return (
    <>
      <Group clipX={x} clipY={y} clipWidth={split} clipHeight={height}>
        <Text {...common} fill={colourOnFill} />
      </Group>
      <Group clipX={x + split} clipY={y} clipWidth={width - split} clipHeight={height}>
        <Text {...common} fill="#ffffff" />
      </Group>
    </>
  );
}

interface CachedFace {
  token: TokenRecord;
  gridSize: number;
  viewer: TokenViewProps['viewer'];
  selected: boolean;
  currentTurn: boolean;
  labelShown: boolean;
  fontSize: number;
  cacheRatio: number;
  status: string;
  dragging: boolean;
  playerTokenId: number | null;
}

function sameFace(a: CachedFace, b: CachedFace): boolean {
  for (const k of Object.keys(a) as (keyof CachedFace)[]) if (k !== 'token' && a[k] !== b[k]) return false;
  return sameTokenFace(a.token, b.token);
}

function TokenViewInner(props: TokenViewProps) {
  const { token, gridSize, viewer, selected, currentTurn, labelShown, fontSize, cacheRatio } = props;
  const frame = tokenFrame(token.size, gridSize);
  const { box, picture, inset } = frame;
  const url = tokenPictureUrl(token);
  const { status } = useImage(url);
  const content = useRef<Konva.Group>(null);
  const dragging = props.ghostX !== undefined;
  const x = props.ghostX ?? props.offsetX + token.grid_col * gridSize;
  const y = props.ghostY ?? props.offsetY + token.grid_row * gridSize;
  const opacity = props.opacity ?? (token.is_dead ? 0.5 : 1);
  const plate = labelShown ? labelPlate(token, fontSize, box) : null;
  const bar = plate ? hpBar(token, viewer, plate.barWidth) : null;

  const invalidate = useCacheInvalidation();
  // The content is cached as one bitmap, redrawn only when what it shows changed: a
  // token that only moved keeps its bitmap (a burst of moves would otherwise make
  // hundreds of canvases).
  const face: CachedFace = { token, gridSize, viewer, selected, currentTurn, labelShown, fontSize, cacheRatio, status, dragging, playerTokenId: props.playerTokenId };
  const cachedFace = useRef<CachedFace | null>(null);
  useLayoutEffect(() => {
    const node = content.current;
    if (!node) return;
    if (!cachedFace.current || !sameFace(cachedFace.current, face)) {
      cachedFace.current = face;
      node.clearCache();
      if (cacheRatio > 0) node.cache({ pixelRatio: cacheRatio, offset: 2, hitCanvasPixelRatio: 0.01 });
    }
    invalidate();
  });

  useEffect(() => {
    const node = content.current;
    if (!currentTurn || !node) return;
    const began = performance.now();
    const anim = new Konva.Animation(() => {
      const s = 1 + 0.04 * Math.sin(2.4 * ((performance.now() - began) / 1000));
      node.scale({ x: s, y: s });
    }, node.getLayer());
    anim.start();
    return () => {
      anim.stop();
      node.scale({ x: 1, y: 1 });
    };
  }, [currentTurn]);

  return (
    <Group x={x} y={y} opacity={opacity} listening={false}>
      <Group ref={content} x={box / 2} y={box / 2} offsetX={box / 2} offsetY={box / 2} data-status={status}>
        {currentTurn && <Rect width={box} height={box} stroke="#22d3ee" strokeWidth={3} fill="rgba(34,211,238,0.08)" cornerRadius={4} />}
        {selected && <Rect width={box} height={box} stroke="#fbbf24" strokeWidth={3} fill="rgba(251,191,36,0.08)" cornerRadius={4} dash={[6, 3]} />}
        {dragging && <Rect width={box} height={box} stroke="#ffffff" strokeWidth={2} fill="rgba(255,255,255,0.05)" cornerRadius={4} />}
        <Picture url={url} x={inset} size={picture} dead={token.is_dead} />
        {token.is_dead && (
          <>
            <Line points={[inset, inset, inset + picture, inset + picture]} stroke="red" strokeWidth={3} />
            <Line points={[inset + picture, inset, inset, inset + picture]} stroke="red" strokeWidth={3} />
          </>
        )}
        {conditionRings(token.conditions, box).map((ring, i) => (
          <Circle key={i} x={box / 2} y={box / 2} radius={ring.radius} stroke={ring.colour} strokeWidth={2.5} dash={[5, 3]} perfectDrawEnabled={false} />
        ))}
        {plate && bar && (
          <>
            <Rect x={plate.x} y={plate.y} width={plate.width} height={plate.height} fill="rgba(8,10,18,0.86)" stroke="rgba(255,255,255,0.10)" strokeWidth={0.75} cornerRadius={5} />
            <Text
              text={plate.text}
              x={plate.x + 3}
              y={plate.y + 4}
              width={plate.width - 6}
              fontSize={fontSize}
              fontStyle="bold"
              fill="#ffffff"
              align="center"
              wrap="word"
              perfectDrawEnabled={false}
            />
            <Rect x={plate.barX} y={plate.barY} width={plate.barWidth} height={plate.barHeight} fill={bar.track} cornerRadius={2} />
            {bar.fill && bar.ratio > 0 && <Rect x={plate.barX} y={plate.barY} width={plate.barWidth * bar.ratio} height={plate.barHeight} fill={bar.fill} cornerRadius={2} />}
            {bar.tempWidth > 0 && (
              <Rect
                x={plate.barX + plate.barWidth * bar.ratio}
                y={plate.barY}
                width={bar.tempWidth}
                height={plate.barHeight}
                fill="#22d3ee"
                cornerRadius={[0, 2, 2, 0]}
              />
            )}
            {bar.text && (
              <HpText
                text={bar.text}
                x={plate.barX}
                y={plate.barY}
                width={plate.barWidth}
                height={plate.barHeight}
                fontSize={plate.hpFontSize}
                split={token.is_dead ? null : plate.barWidth * bar.ratio}
                colourOnFill={bar.textOnFill}
              />
            )}
          </>
        )}
      </Group>
    </Group>
  );
}

export const TokenView = memo(TokenViewInner, sameTokenView);
