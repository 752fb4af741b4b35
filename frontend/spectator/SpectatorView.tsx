import { ViewPlaceholder } from '../app/ViewPlaceholder';

export default function SpectatorView() {
  return <ViewPlaceholder view="spectate" title="Spectator view" note="This view is not built yet." />;
}
