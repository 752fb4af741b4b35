import { type Handler } from '../types';

// Live rulers and plugin messages go to everyone else in the session, unstored.
export const measureUpdate: Handler<'measure_update'> = {
  roles: ['dm', 'player'],
  relay: true,
  apply(_deps, binding, { meas, color }) {
    return [{ to: { kind: 'others' }, event: 'measure_update', payload: { meas, color, name: binding.name } }];
  },
};

export const pluginEvent: Handler<'plugin_event'> = {
  roles: ['dm', 'player'],
  relay: true,
  apply(_deps, _binding, { pluginId, type, payload }) {
    return [{ to: { kind: 'others' }, event: 'plugin_event', payload: { pluginId, type, payload } }];
  },
};
