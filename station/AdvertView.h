#pragma once

#include <QObject>

class TCardAdvert;
class TExamTreeBase;
class TFMXForm;

// The exam's advert pages between the download and the countdown (card 8), one at a time: the
// arrows, or a click on the page, move on; past the last page the adverts are seen.
class TAdvertView : public QObject
{
    Q_OBJECT

public:
    TAdvertView(TExamTreeBase& exam, TFMXForm& renderer, TCardAdvert& card);

    int Index() const { return fIndex; }
    // Shows the page of the given index; nothing before the first page, Seen past the last.
    void Show(int index);
    // The shown page again, as the card's size changed.
    void Redraw() { Show(fIndex); }

signals:
    void Seen();

private:
    TExamTreeBase& fExam;
    TFMXForm& fRenderer;
    TCardAdvert& fCard;
    int fIndex = 0;
};
