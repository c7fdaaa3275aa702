#pragma once
// The side menu's group bar: an accordion of groups, each a caption that
// opens or closes it over a list of entries (indented, with a small image,
// enabled and visible states, a hint). An entry keeps the menu item it
// stands for; clicking an entry that has a click handler runs it.
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class QVBoxLayout;

class TGroupBarGrupo : public QWidget {
    Q_OBJECT
public:
    TGroupBarGrupo(const QString& Caption, QWidget* Parent);

    QString Caption() const { return fCaption; }
    bool Abierto() const { return fAbierto; }
    void SetAbierto(bool Abierto);

    // One entry; Item may be null (a separator line); Clic runs on a click.
    struct TEntrada {
        QString Caption;
        QPointer<QAction> Item;
        int Indent = 0;
        bool Enabled = true;
        std::function<void(TEntrada&)> Clic;
        QListWidgetItem* Elemento = nullptr;
    };
    TEntrada& AgregarEntrada(const QString& Caption, QAction* Item, int Indent, bool Enabled, const QString& Hint,
                             const QIcon& Imagen);
    int NumeroEntradas() const { return int(fEntradas.size()); }
    TEntrada& Entrada(int Indice) { return *fEntradas[Indice]; }
    const TEntrada& Entrada(int Indice) const { return *fEntradas[Indice]; }
    // Clicks entry Indice as the user does.
    void PulsarEntrada(int Indice);

    QToolButton* Cabecera = nullptr;
    QListWidget* Lista = nullptr;

private:
    void AjustarAltura();

    QString fCaption;
    bool fAbierto = true;
    QList<std::shared_ptr<TEntrada>> fEntradas;
};

class TGroupBar : public QScrollArea {
    Q_OBJECT
public:
    explicit TGroupBar(QWidget* Parent = nullptr);

    TGroupBarGrupo* AgregarGrupo(const QString& Caption, bool Abierto);
    void EliminarGrupos();
    QList<TGroupBarGrupo*> Grupos() const { return fGrupos; }
    // The group of that caption (nullptr if none).
    TGroupBarGrupo* Grupo(const QString& Caption) const;
    // Opens or closes every group.
    void AbrirGrupos(bool Abiertos);

private:
    QWidget* fInterior = nullptr;
    QVBoxLayout* fCapa = nullptr;
    QList<TGroupBarGrupo*> fGrupos;
};
