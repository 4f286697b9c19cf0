#include "NameQueue.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

NameQueue::NameQueue(std::vector<NameSource> sources, ListProblemHandler onListProblem)
    : sources_(std::move(sources)), onListProblem_(std::move(onListProblem)) {}

NameQueue::~NameQueue() { closeList(); }

void NameQueue::openList(const std::string& list) {
    listName_ = list;
    if (list == "-") {
        listFd_ = STDIN_FILENO;
        ownsFd_ = false;
    } else {
        // A blocking open: a named pipe is a fine list, and it is read as its writer goes.
        listFd_ = ::open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (listFd_ < 0) {
            onListProblem_(listName_, std::strerror(errno));
            return;
        }
        ownsFd_ = true;
    }
    reader_.emplace(listFd_);
}

void NameQueue::closeList() {
    reader_.reset();
    if (ownsFd_)
        ::close(listFd_);
    ownsFd_ = false;
    listFd_ = -1;
}

std::optional<std::string> NameQueue::next() {
    for (;;) {
        if (reader_) {
            std::string name;
            switch (reader_->next(&name)) {
            case LineReader::Result::Line:
                if (name.empty())
                    continue;
                return name;
            case LineReader::Result::Problem:
                onListProblem_(listName_, reader_->problem());
                break;
            case LineReader::Result::End:
                break;
            }
            closeList();
        }
        if (nextSource_ == sources_.size())
            return std::nullopt;
        const NameSource& source = sources_[nextSource_++];
        if (source.kind == NameSource::Kind::File)
            return source.text;
        openList(source.text);
    }
}

}  // namespace cli
