import { ViewPlaceholder } from '../app/ViewPlaceholder';

export default function PlayerView() {
  return <ViewPlaceholder view="play" title="Player console" note="This view is not built yet." />;
}
