import { ViewPlaceholder } from '../app/ViewPlaceholder';

export default function DMView() {
  return <ViewPlaceholder view="dm" title="DM console" note="This view is not built yet." />;
}
