// The DM steers the television: the choice is stored with the session, so a
// screen that joins later starts from it, and goes to the screens and the DM.
import { writeTvCamera } from '../../store/tv-camera';
import { toSession, type Handler } from '../types';
import { sessionMap } from './scope';

export const setTvCamera: Handler<'set_tv_camera'> = {
  roles: ['dm'],
  apply({ db }, binding, camera) {
    // A rectangle belongs to one of this session's maps.
    if (camera.area && sessionMap(db, binding.sessionId, camera.area.mapId) === undefined) return [];
    writeTvCamera(db, binding.sessionId, camera);
    return [toSession('tv_camera_changed', { camera })];
  },
};
