/*
 * Lets the user check and change the album's settings, then runs the build in a progress window.
 * The constructor creates the controls, the make functions fill and arrange them, and fillFrom()
 * loads the values from the command line. request() turns the controls back into a BuildRequest,
 * which create() checks together with the picture list before starting the build. The result
 * returns through `made_`, which decides whether the form closes or stays open for another try.
 */
#include "album_form.h"

#include "file_field.h"
#include "music/mp3_id3.h"
#include "picture_list.h"
#include "progress_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qm {

namespace {

// These values are indexes into the entries of `backgroundMode_`, so both lists must keep the same
// order.
enum BackgroundMode { kCentered, kTiled, kStretched };
constexpr int kDefaultVolume = 800;

const QString kPictureFilter = QStringLiteral(
    "サポートされたイメージファイル (*.bmp *.jpg *.jpeg *.jpe *.gif *.png *.tif *.tiff *.psd *.pdd *.webp);;"
    "すべてのファイル (*)");

// The box takes over the layout and the widgets in it. The controls are created without a parent
// and get their owner this way.
QGroupBox *group(const QString &title, QLayout *layout) {
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

}  // namespace

AlbumForm::AlbumForm(const BuilderParameters &parameters, std::function<void(const QString &album)> whenMade,
                     QWidget *parent)
    : QDialog(parent),
      parameters_(parameters),
      whenMade_(std::move(whenMade)),
      albumFile_(new QLineEdit),
      name_(new QLineEdit),
      description_(new QPlainTextEdit),
      author_(new QLineEdit),
      layout_(new QComboBox),
      perPage_(new QSpinBox),
      effect_(new QComboBox),
      sourceSize_(new QCheckBox(QStringLiteral("元のイメージサイズで作成する"))),
      cover_(new FileField(QStringLiteral("表紙"), kPictureFilter)),
      coverText_(new QLineEdit),
      background_(new FileField(QStringLiteral("壁紙"), kPictureFilter)),
      backgroundMode_(new QComboBox),
      music_(new FileField(QStringLiteral("BGM"), QStringLiteral("MP3 ファイル (*.mp3);;すべてのファイル (*)"))),
      musicTitle_(new QLineEdit),
      volume_(new QSlider(Qt::Horizontal)),
      pictures_(new PictureList),
      texts_(new QPlainTextEdit),
      create_(new QPushButton(QStringLiteral("作成"))),
      cancel_(new QPushButton(QStringLiteral("キャンセル"))) {
    setWindowTitle(QStringLiteral("Quillmere Album - アルバムの作成"));
    auto *left = new QVBoxLayout;
    // The make functions add the combo box entries and set the ranges, so they must run before
    // fillFrom(): setCurrentIndex() on an empty box would select nothing.
    for (QWidget *part : {makeAlbumGroup(), makePageGroup(), makeCoverGroup(), makeBackgroundGroup(), makeMusicGroup()})
        left->addWidget(part);
    left->addStretch();

    texts_->setPlaceholderText(QStringLiteral("空行で区切ると別のテキストになります"));
    texts_->setMaximumHeight(90);
    auto *picturesLayout = new QVBoxLayout;
    picturesLayout->addWidget(pictures_);
    auto *textsLayout = new QVBoxLayout;
    textsLayout->addWidget(texts_);
    auto *right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("イメージ"), picturesLayout), 1);
    right->addWidget(group(QStringLiteral("テキスト"), textsLayout));

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create_);
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    create_->setDefault(true);
    resize(980, 720);

    connect(create_, &QPushButton::clicked, this, &AlbumForm::create);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Index 1 is the image layout, the one for which the number of pictures per page can be set.
    connect(layout_, &QComboBox::currentIndexChanged, this, [this](int index) { perPage_->setEnabled(index == 1); });
    // The music's title comes from its tag; the user may still type another.
    connect(music_, &FileField::pathChanged, this, [this](const QString &path) {
        // This runs on each change of the path's text, typed letters included, and replaces the
        // title that stands there. An empty path clears the title.
        musicTitle_->setText(path.trimmed().isEmpty() ? QString() : ReadMp3Id3(path.trimmed()).Title);
    });
    fillFrom(parameters);
}

QWidget *AlbumForm::makeAlbumGroup() {
    auto *choose = new QPushButton(QStringLiteral("参照..."));
    connect(choose, &QPushButton::clicked, this, &AlbumForm::chooseAlbumFile);
    auto *file = new QHBoxLayout;
    file->addWidget(albumFile_, 1);
    file->addWidget(choose);
    description_->setMaximumHeight(60);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("アルバムファイル"), file);
    form->addRow(QStringLiteral("アルバム名"), name_);
    form->addRow(QStringLiteral("説明"), description_);
    form->addRow(QStringLiteral("作成者"), author_);
    return group(QStringLiteral("アルバム"), form);
}

QWidget *AlbumForm::makePageGroup() {
    // The order matters: request() and fillFrom() take index 0 as adThumb and index 1 as adImage.
    layout_->addItems({QStringLiteral("サムネイル"), QStringLiteral("イメージ")});
    // The spin box also limits what fillFrom() sets, so a value of 9 from the command line shows
    // as 6.
    perPage_->setRange(1, 6);
    // The index goes straight to SetEffect(), so these entries must follow the order of
    // `kEffects`.
    effect_->addItems({QStringLiteral("エフェクトなし"), QStringLiteral("アルファ（半透明)"),
                       QStringLiteral("ブライト"), QStringLiteral("モザイク")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("配置"), layout_);
    form->addRow(QStringLiteral("1ページの枚数"), perPage_);
    form->addRow(QStringLiteral("エフェクト"), effect_);
    form->addRow(sourceSize_);
    return group(QStringLiteral("ページ"), form);
}

QWidget *AlbumForm::makeCoverGroup() {
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("イメージ"), cover_);
    form->addRow(QStringLiteral("表紙のテキスト"), coverText_);
    return group(QStringLiteral("表紙"), form);
}

QWidget *AlbumForm::makeBackgroundGroup() {
    // Same order as BackgroundMode.
    backgroundMode_->addItems({QStringLiteral("中央"), QStringLiteral("並べる"), QStringLiteral("伸ばす")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("イメージ"), background_);
    form->addRow(QStringLiteral("表示"), backgroundMode_);
    return group(QStringLiteral("壁紙"), form);
}

QWidget *AlbumForm::makeMusicGroup() {
    volume_->setRange(0, 1000);
    volume_->setValue(kDefaultVolume);
    auto *value = new QLabel(QString::number(kDefaultVolume));
    // Room for four digits is kept from the start, so the slider does not change its width when
    // the value goes from 999 to 1000.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    connect(volume_, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
    auto *volume = new QHBoxLayout;
    volume->addWidget(volume_, 1);
    volume->addWidget(value);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("MP3 ファイル"), music_);
    form->addRow(QStringLiteral("曲名"), musicTitle_);
    form->addRow(QStringLiteral("音量"), volume);
    return group(QStringLiteral("BGM"), form);
}

void AlbumForm::fillFrom(const BuilderParameters &parameters) {
    // Going through RequestFromParameters() shows the derived path and name in the form, the same
    // ones a build without the form would use.
    const BuildRequest given = RequestFromParameters(parameters);
    albumFile_->setText(given.albumPath);
    name_->setText(given.options.name);
    layout_->setCurrentIndex(parameters.thumbLayout ? 0 : 1);
    perPage_->setValue(parameters.perPage);
    // The connection on `layout_` does not cover this case. The box already stands at index 0 once
    // its entries are added, so choosing the thumbnail layout changes nothing, emits no signal and
    // would leave the field enabled.
    perPage_->setEnabled(!parameters.thumbLayout);
    effect_->setCurrentIndex(std::clamp(parameters.effectIndex, 0, 3));
    // The check box means the opposite of `stretch`: with `stretch` on it is unchecked. request()
    // turns it round again for `fitToPage`.
    sourceSize_->setChecked(!parameters.stretch);
    cover_->setPath(parameters.coverFileName);
    background_->setPath(parameters.backFileName);
    pictures_->addPictures(parameters.pictures);
}

BuildRequest AlbumForm::request() const {
    // Starts from the command line's request and then overwrites what the controls show. The
    // defaults for path and name are not derived again after that, so a field the user has emptied
    // stays empty.
    BuildRequest request = RequestFromParameters(parameters_);
    request.albumPath = albumFile_->text().trimmed();
    AlbumBuildOptions &o = request.options;
    o.name = name_->text();
    o.description = description_->toPlainText();
    o.author = author_->text();
    o.displayType = layout_->currentIndex() == 0 ? adThumb : adImage;
    o.perPage = perPage_->value();
    SetEffect(o, effect_->currentIndex());
    o.fitToPage = !sourceSize_->isChecked();
    o.coverPicture = cover_->path();
    o.coverText = coverText_->text();
    o.background = background_->path();
    // Tiled gives false for both flags, centered gives true and false, and stretched gives true
    // for both, so `backgroundStretched` has to be looked at to tell the last two apart.
    o.backgroundCentered = backgroundMode_->currentIndex() != kTiled;
    o.backgroundStretched = backgroundMode_->currentIndex() == kStretched;
    o.music = music_->path();
    o.musicTitle = musicTitle_->text();
    o.musicVolume = volume_->value();
    // The keys are row numbers in the picture list, so they fit the file list from pictures() only
    // while both are read from the same state, as create() does.
    o.comments = pictures_->comments();
    o.texts = TextItemsFrom(texts_->toPlainText());
    return request;
}

QStringList AlbumForm::pictures() const {
    return pictures_->pictures();
}

void AlbumForm::chooseAlbumFile() {
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("アルバムファイル"), albumFile_->text(),
                                                        QStringLiteral("アルバムファイル (*.albm)"));
    // A cancelled dialog returns an empty string and leaves the path as it was.
    if (chosen.isEmpty()) return;
    // "trip" becomes "trip.albm", while "trip.ALBM" is kept because case is ignored.
    albumFile_->setText(
        chosen.endsWith(QStringLiteral(".albm"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".albm"));
}

void AlbumForm::warn(const QString &text) {
    QMessageBox::warning(this, windowTitle(), text);
}

void AlbumForm::create() {
    // The request and the files are read once here, so the checks and the build work on the same
    // values. A failed check warns and returns before anything has started.
    const BuildRequest wanted = request();
    const QStringList files = pictures();
    if (files.isEmpty()) return warn(QStringLiteral("アルバム作成対象のイメージファイルがありません。"));
    // The second test catches a path that names only a folder: "/albums/" is not empty but has no
    // file name.
    if (wanted.albumPath.isEmpty() || QFileInfo(wanted.albumPath).fileName().isEmpty())
        return warn(QStringLiteral("作成アルバムファイル名を入力してください。"));
    if (PicturesPassAlbumLimit(files, wanted.options))
        return warn(
            QStringLiteral("選んだイメージの合計がアルバムファイルの上限 (約 2 GB) を超えます。"
                           "イメージを減らすか、「元のイメージサイズで作成する」を外してください。"));
    // Cleared for each attempt, so a progress window that closes without reporting success counts
    // as not made, whatever an earlier attempt gave.
    made_ = false;
    progress_ = new AlbumProgressWindow(wanted, files, parameters_.log, whenMade_, this);
    // The window deletes itself on closing, which is why the handler below resets `progress_`;
    // progressWindow() would otherwise return a dangling pointer.
    progress_->setAttribute(Qt::WA_DeleteOnClose);
    connect(progress_, &AlbumProgressWindow::finished, this, [this](bool made) { made_ = made; });
    // The cast selects QDialog's own finished signal, which tells of the closing, because
    // AlbumProgressWindow has a signal of the same name that tells whether the album was made.
    connect(static_cast<QDialog *>(progress_), &QDialog::finished, this, [this] {
        progress_ = nullptr;
        create_->setEnabled(true);
        // Emitted before accept(), so listeners get the result while the form is still open.
        emit attempted(made_);
        if (made_) accept();
    });
    create_->setEnabled(false);
    // Modality has to be set before show(), as it has no effect on a window already visible.
    // start() comes last, when the connections above are in place to receive the result.
    progress_->setWindowModality(Qt::WindowModal);
    progress_->show();
    progress_->start();
}

}  // namespace qm
