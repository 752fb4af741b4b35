// The body of a plugin's DM panel tab: its view in a scrolling box, or the
// text that says why there is none. A throwing plugin never takes the panel down.
import { Component, type ReactNode } from 'react';
import { messageOf, renderDmTab, type DmTabContext, type PluginTab } from '../registry';

/** Catches what a plugin's view throws while React draws it, not only while `render` runs. */
class PluginBoundary extends Component<{ pluginKey: string; children: ReactNode }, { error: unknown }> {
  state = { error: undefined as unknown };

  static getDerivedStateFromError(error: unknown) {
    return { error };
  }

  render() {
    if (this.state.error !== undefined) {
      return <p className="plugin-tab-error">{`Plugin tab "${this.props.pluginKey}" threw: ${messageOf(this.state.error)}`}</p>;
    }
    return this.props.children;
  }
}

export function PluginTabContent({ tab, context }: { tab: PluginTab; context: DmTabContext }) {
  const content = renderDmTab(tab, context);
  return (
    <div className="plugin-tab" data-plugin-tab={tab.key} style={{ overflow: 'auto', height: '100%' }}>
      {'text' in content ? (
        <p className="plugin-tab-error">{content.text}</p>
      ) : (
        <PluginBoundary key={tab.key} pluginKey={tab.key}>
          {content.view as ReactNode}
        </PluginBoundary>
      )}
    </div>
  );
}
