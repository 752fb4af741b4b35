// The page's plugin loader, handing plugins the host's own React and
// react-konva so their views and canvas nodes join the host's trees.
import React from 'react';
import * as ReactKonva from 'react-konva';
import { createPluginLoader, type HostLibraries } from './loader';
import { pluginRegistry } from './registry';

export const hostLibraries: HostLibraries = { React, ReactKonva };

export const pluginLoader = createPluginLoader({ registry: pluginRegistry, libraries: hostLibraries });
