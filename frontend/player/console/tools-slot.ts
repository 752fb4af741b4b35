// The character tools, rendered over the map once they are part of the build.
import type { ComponentType } from 'react';
import { PlayerTools } from '../tools';

export const PLAYER_TOOLS: ComponentType | null = PlayerTools;
