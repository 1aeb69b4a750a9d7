#pragma once

#include <QProxyStyle>

// Typed password characters show as "*", whatever the desktop style draws. Owned by the object given
// (the password box it is set on).
class PasswordStarStyle : public QProxyStyle
{
public:
    explicit PasswordStarStyle(QObject* owner);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};
