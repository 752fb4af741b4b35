import { ComingSoon } from '../console/ComingSoon';

export function MapTab() {
  return <ComingSoon what="The map library" />;
}
